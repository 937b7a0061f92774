#pragma once

#include "MenuBarReading.h"
#include "MenuBarStatusImage.h"
#include "NetworkPlibState.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

namespace zoradur {

class Clock;
class TrafficStore;
class UserDefaults;

// The main menu-bar item's state, readings and picture, made again whenever the traffic store
// or a menu-bar setting changes. The diagnostics store and the kill-switch monitor feed the
// state, the latency, speed, VPN and game readings and the padlock once the app has them;
// until then the state is offline or checking and those readings show "—" or are left out.
class MenuBarStatus : public QObject
{
    Q_OBJECT

public:
    MenuBarStatus(const TrafficStore *traffic, const UserDefaults &defaults, const Clock &clock,
                  QObject *parent = nullptr);

    NetworkPlibState state() const;
    bool blocked() const;
    QList<MenuBarReading> readings() const;
    // The picture at a scale, in a colour.
    MenuBarStatusImages::Picture picture(double scale, const QColor &color);
    // The tray icon: the picture at the screen's scale in the panel's text colour.
    QIcon icon(double scale, const QColor &color);
    // The hover tip: the state in words, with the readings after it (the tray shows no
    // readings beside its icon on every desktop).
    QString toolTip() const;

    MenuBarReadingFacts facts() const;

Q_SIGNALS:
    // Something the picture shows may have changed.
    void changed();

private:
    QPointer<const TrafficStore> m_traffic;
    const UserDefaults &m_defaults;
    const Clock &m_clock;
    MenuBarStatusImages m_images;
};

} // namespace zoradur
