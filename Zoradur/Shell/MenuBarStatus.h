#pragma once

#include "MenuBarReading.h"
#include "MenuBarStatusImage.h"
#include "NetworkPlibState.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

namespace zoradur {

class Clock;
class DiagnosticStore;
class KillSwitchMonitor;
class TrafficStore;
class UserDefaults;

// The main menu-bar item's state, readings and picture, made again whenever the traffic store,
// a menu-bar setting or the kill switch's state changes. The kill-switch monitor puts the
// padlock on while it blocks. The diagnostics store's latest sample gives the state; the
// latency, speed, VPN and game readings show "—" or are left out until their stores feed
// them.
class MenuBarStatus : public QObject
{
    Q_OBJECT

public:
    MenuBarStatus(const TrafficStore *traffic, const UserDefaults &defaults, const Clock &clock,
                  QObject *parent = nullptr);

    // The monitor arrives with the services, after the menu-bar items; none leaves the padlock
    // off.
    void setKillSwitch(const KillSwitchMonitor *monitor);
    // None leaves the state offline or checking.
    void setDiagnostics(const DiagnosticStore *diagnostics);

    NetworkPlibState state() const;
    // The kill switch holds traffic back while the VPN is down.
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
    QPointer<const KillSwitchMonitor> m_killSwitch;
    QPointer<const DiagnosticStore> m_diagnostics;
    const UserDefaults &m_defaults;
    const Clock &m_clock;
    MenuBarStatusImages m_images;
};

} // namespace zoradur
