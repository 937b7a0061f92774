#pragma once

#include "Protection/ProtectionMonitor.h"
#include "ProtectionViewServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The diagnostics view's Protection line: nothing while Protection is off or all is well with
// the threat lists; a finding with the way to set up the filter while the filter is off; else
// a note in the secondary or the warning colour.
class ProtectionHealthLineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   servicesChanged REQUIRED)
    Q_PROPERTY(Presentation presentation READ presentation NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool warning READ warning NOTIFY changed)

public:
    enum class Presentation { Hidden, SetUp, Note };
    Q_ENUM(Presentation)

    struct Line
    {
        Presentation presentation = Presentation::Hidden;
        QString text;
        QString symbol;
        bool warning = false;

        bool operator==(const Line &) const = default;
    };

    // From the monitor's status line for the filter's state.
    [[nodiscard]] static Line make(const std::optional<ProtectionMonitor::HealthLine> &line,
                                   bool filterOn, bool guardsThreats);

    explicit ProtectionHealthLineModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);

    Line line() const;
    Presentation presentation() const { return line().presentation; }
    QString text() const { return line().text; }
    QString symbol() const { return line().symbol; }
    bool warning() const { return line().warning; }

    // "Set up filter…": the main window starts the filter's set-up.
    Q_INVOKABLE void setUpFilter();

Q_SIGNALS:
    void servicesChanged();
    void changed();

private:
    QPointer<ProtectionViewServices> m_services;
};

} // namespace zoradur
