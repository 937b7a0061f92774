#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// Which open surfaces show a page that wants live Wi-Fi readings (the popover's and the
// dashboard's Health, Speed and Radar), and whether any of them wants the radar's fast ones.
// Each surface registers under its own identity while such a page shows and removes itself
// when it shows another page or closes. The diagnostics store schedules its radio readings
// from this.
class LiveReadingSurfaces : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.surfaces")

public:
    struct Surface
    {
        bool radar = false;
        // The surface is the menu-bar popover.
        bool menuBar = false;

        bool operator==(const Surface &) const = default;
    };

    explicit LiveReadingSurfaces(QObject *parent = nullptr);

    // With a radar flag the surface is recorded (or updated); without one it is removed.
    void setSurface(const QUuid &surface, std::optional<bool> radar, bool menuBar);

    std::optional<Surface> surface(const QUuid &surface) const;
    bool anyVisible() const { return !m_surfaces.isEmpty(); }
    bool wantsRadar() const;

Q_SIGNALS:
    // A surface came, went or changed its flags.
    void changed();

private:
    QHash<QUuid, Surface> m_surfaces;
};

} // namespace zoradur
