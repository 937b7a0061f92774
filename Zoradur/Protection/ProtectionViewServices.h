#pragma once

#include "FilterControl/FilterController.h"
#include "Models/Calendar.h"
#include "Protection/ProtectionMonitor.h"
#include "RecentBlockRows.h"
#include "Shell/DeferStep.h"
#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zoradur {

class Clock;
class Pasteboard;
class WorkspaceNavigation;

// What the Protection views' models reach: the Protection monitor (from the services' start
// on), the traffic store, the filter controller, the navigation, the clipboard, the clock and
// calendar, and the installed apps' places and names. The app makes one over its services;
// tests make their own over fakes.
class ProtectionViewServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.protection")

public:
    struct Dependencies
    {
        const Clock &clock;
        WorkspaceNavigation &navigation;
        Pasteboard &pasteboard;
        // Either may be absent: the views then show their state without it.
        QPointer<TrafficStore> traffic;
        QPointer<FilterController> filter;
        RecentBlockLookups lookups = {};
        std::function<Calendar()> calendar = {};
        DeferStep defer = timerDefer();
    };

    explicit ProtectionViewServices(Dependencies dependencies, QObject *parent = nullptr);

    // None until the services started it.
    ProtectionMonitor *monitor() const { return m_monitor; }
    void setMonitor(ProtectionMonitor *monitor);

    const Clock &clock() const { return m_deps.clock; }
    WorkspaceNavigation &navigation() const { return m_deps.navigation; }
    Pasteboard &pasteboard() const { return m_deps.pasteboard; }
    TrafficStore *traffic() const { return m_deps.traffic; }
    FilterController *filter() const { return m_deps.filter; }
    const RecentBlockLookups &lookups() const { return m_deps.lookups; }
    Calendar calendar() const;
    const DeferStep &defer() const { return m_deps.defer; }
    // The filter is on; off without a filter controller.
    bool filterActive() const;

    // Calls `changed` whenever what the Protection views show may have changed: the monitor
    // arrived, its recent blocks or delivery, the store's lists, the settings or the filter's
    // state; for as long as `context` lives.
    void follow(QObject *context, const std::function<void()> &changed);

Q_SIGNALS:
    void monitorChanged();

private:
    Dependencies m_deps;
    QPointer<ProtectionMonitor> m_monitor;
};

} // namespace zoradur
