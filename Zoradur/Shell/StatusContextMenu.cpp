#include "StatusContextMenu.h"

#include "Awake/AppSessions.h"
#include "Awake/AwakeStop.h"

#include "AppUpdates.h"
#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/Calendar.h"
#include "Platform/Clock.h"
#include "Settings/SavedPreferences.h"
#include "Models/UserDefaults.h"
#include "Profiles/NetworkProfile.h"
#include "ShellDefaults.h"
#include "Traffic/TrafficStore.h"
#include "WorkspaceNavigation.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("StatusContextMenu", text, comment);
}

} // namespace

StatusContextMenu::StatusContextMenu(Dependencies dependencies, bool wifi)
    : m_dependencies(std::move(dependencies))
    , m_traffic(m_dependencies.traffic)
    , m_wifi(wifi)
{ }

StatusMenuEntry StatusContextMenu::action(const QString &title, Action run)
{
    StatusMenuEntry entry;
    entry.title = title;
    entry.tag = int(m_actions.size());
    m_actions.insert(entry.tag, std::move(run));
    return entry;
}

StatusMenuEntry StatusContextMenu::separator()
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::separator;
    return entry;
}

StatusMenuEntry StatusContextMenu::submenu(const QString &title, QList<StatusMenuEntry> children)
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::submenu;
    entry.title = title;
    entry.children = std::move(children);
    return entry;
}

void StatusContextMenu::appendSeparator(QList<StatusMenuEntry> &entries)
{
    if (!entries.isEmpty() && entries.last().kind != StatusMenuEntry::Kind::separator)
        entries.append(separator());
}

void StatusContextMenu::openPage(const QString &section)
{
    m_dependencies.navigation.setSelection(section);
    m_dependencies.navigation.openDashboard();
}

void StatusContextMenu::rebuild(Date now, const Calendar &calendar)
{
    m_actions.clear();
    QList<StatusMenuEntry> entries;
    addCommonHead(entries);
    appendSeparator(entries);
    if (m_wifi)
        addWifiEntries(entries);
    else
        addMainEntries(entries, now, calendar);
    m_entries = std::move(entries);
}

void StatusContextMenu::invoke(int tag)
{
    // A copy: the action may rebuild the menu and so replace the table.
    if (const Action run = m_actions.value(tag))
        run();
}

void StatusContextMenu::addCommonHead(QList<StatusMenuEntry> &entries)
{
    entries.append(action(tr("Open Zoradur"), [this] { openPage(u"Overview"_s); }));
    StatusMenuEntry settings =
        action(tr("Settings…"), [this] { m_dependencies.navigation.requestSettings(); });
    settings.key = u","_s;
    entries.append(settings);
    addOrganisationEntries(entries);
}

// "Report to IT…" and "Teams and IT reports…" arrive with organisation-managed mode, shown
// while an organisation token is forced.
void StatusContextMenu::addOrganisationEntries(QList<StatusMenuEntry> &) { }

void StatusContextMenu::addMainEntries(QList<StatusMenuEntry> &entries, Date now,
                                       const Calendar &calendar)
{
    addKillSwitchEntries(entries);
    addCheckEntries(entries);
    entries.append(action(tr("Find a better spot"), [this] { openPage(u"Radar"_s); }));
    addKeepAwakeMenu(entries);
    entries.append(action(tr("Network tools"), [this] { openPage(u"Tools"_s); }));
    addProfileMenu(entries);
    appendSeparator(entries);
    addNetworkActionsMenu(entries);
    appendSeparator(entries);
    addShareMenu(entries, calendar.components(now).month == 12);

    entries.append(action(tr("About Zoradur"), [this] {
        if (m_dependencies.app.showAbout)
            m_dependencies.app.showAbout();
    }));
    addUpdateEntry(entries);
    appendSeparator(entries);
    StatusMenuEntry quit = action(tr("Quit Zoradur"), [this] {
        if (m_dependencies.app.quit)
            m_dependencies.app.quit();
    });
    quit.key = u"q"_s;
    entries.append(quit);
}

// Only while the kill switch is engaged: blocking, or paused by an allowance.
void StatusContextMenu::addKillSwitchEntries(QList<StatusMenuEntry> &entries)
{
    KillSwitchMonitor *monitor = m_dependencies.killSwitch ? m_dependencies.killSwitch() : nullptr;
    if (!monitor || !monitor->state() || !monitor->engaged())
        return;
    const QPointer<KillSwitchMonitor> held(monitor);
    StatusMenuEntry pause;
    if (monitor->state()->isBlocking()) {
        pause = action(tr("Kill switch blocking · Allow for 5 minutes"), [held] {
            if (held)
                held->allowFor(KillSwitchState::allowanceMinutes);
        });
        pause.symbol = u"lock.open"_s;
    } else {
        pause = action(tr("Kill switch paused · Block again"), [held] {
            if (held)
                held->blockAgain();
        });
        pause.symbol = u"lock"_s;
    }
    entries.append(pause);
    StatusMenuEntry turnOff = action(tr("Turn off VPN kill switch"), [held] {
        if (held)
            held->setEnabled(false);
    });
    turnOff.symbol = u"xmark"_s;
    entries.append(turnOff);
    entries.append(separator());
}

// "Run speed test" / "Stop speed test" arrive with the speed tests.
void StatusContextMenu::addCheckEntries(QList<StatusMenuEntry> &entries)
{
    addNetworkCheck(entries);
}

// The health page opens, and one fresh check runs once a running one has ended. Without a
// diagnostics store there is nothing to run.
void StatusContextMenu::addNetworkCheck(QList<StatusMenuEntry> &entries)
{
    const QPointer<DiagnosticStore> store =
        m_dependencies.diagnostics ? m_dependencies.diagnostics() : nullptr;
    if (!store)
        return;
    entries.append(action(tr("Run network check"), [this, store] {
        openPage(u"Wi-Fi"_s);
        if (store)
            store->checkNow();
    }));
}

// The keep-awake submenu: what runs and its stop, the one-off holds, the running apps to
// watch, and the standing conditions.
void StatusContextMenu::addKeepAwakeMenu(QList<StatusMenuEntry> &entries)
{
    AppSessions *sessions = m_dependencies.sessions ? m_dependencies.sessions() : nullptr;
    if (!sessions)
        return;
    SessionStore &store = sessions->store();
    const QPointer<SessionStore> held(&store);
    const auto now = [held] { return held->clock().now(); };
    QString title = tr("Keep Awake");
    if (const std::optional<QString> description = store.modeDescription())
        title = tr("Awake · %1").arg(*description);
    else if (store.frontmost())
        title = tr("Awake · %1").arg(store.frontmost()->label());

    QList<StatusMenuEntry> children;
    if (store.mode()) {
        const AwakeStop stop = AwakeStop::of(store);
        StatusMenuEntry entry = action(stop.title, [held, now] {
            if (!held)
                return;
            switch (AwakeStop::of(*held).action) {
            case AwakeStop::Action::turnOff:
                return held->turnOff(now());
            case AwakeStop::Action::endAwake:
                return held->endAwake(now());
            case AwakeStop::Action::stop:
                return held->stop();
            }
        });
        entry.toolTip = stop.tip;
        children.append(entry);
    }
    if (store.frontmost()) {
        children.append(action(tr("Stop watching %1").arg(store.frontmost()->name), [held] {
            if (held)
                held->stop();
        }));
    }
    if (store.mode() || store.frontmost())
        children.append(separator());
    for (const int hours : {1, 2, 4, 8}) {
        children.append(action(hours == 1 ? tr("For 1 hour") : tr("For %1 hours").arg(hours),
                               [held, now, hours] {
                                   if (held)
                                       held->start(AwakeMode::timer(
                                                           now().addingSeconds(hours * 3600.0)),
                                                   now());
                               }));
    }
    children.append(action(tr("Until downloads finish"), [held, now] {
        if (held)
            held->start(AwakeMode::untilQuiet(std::nullopt, u"Downloads"_s), now());
    }));
    children.append(action(tr("Until I turn it off"), [held, now] {
        if (held)
            held->start(AwakeMode::indefinite(), now());
    }));
    children.append(submenu(tr("While an app is in front"), frontAppEntries(*sessions)));
    children.append(separator());
    const auto toggle = [&](const QString &text, bool on, bool enabled, auto set) {
        StatusMenuEntry entry = action(text, [held, on, set] {
            if (held)
                set(*held, !on);
        });
        entry.checked = on;
        entry.enabled = enabled;
        children.append(entry);
    };
    toggle(tr("While plugged in"), store.awakeOnPower(), true,
           [](SessionStore &s, bool on) { s.setAwakeOnPower(on); });
    toggle(tr("While AI agents work"), store.keepAwakeForAgents(), true,
           [](SessionStore &s, bool on) { s.setKeepAwakeForAgents(on); });
    toggle(tr("While an agent waits for you"), store.keepAwakeWhileWaiting(),
           store.keepAwakeForAgents(),
           [](SessionStore &s, bool on) { s.setKeepAwakeWhileWaiting(on); });
    entries.append(submenu(title, children));
}

QList<StatusMenuEntry> StatusContextMenu::frontAppEntries(AppSessions &sessions)
{
    QList<StatusMenuEntry> entries;
    if (!sessions.frontApps().isAvailable()) {
        StatusMenuEntry none = action(tr("Not available on this desktop"), [] { });
        none.enabled = false;
        entries.append(none);
        return entries;
    }
    sessions.frontApps().refresh();
    const QList<RunningApp> &apps = sessions.frontApps().list();
    if (apps.isEmpty()) {
        StatusMenuEntry none = action(tr("No other apps are open"), [] { });
        none.enabled = false;
        entries.append(none);
        return entries;
    }
    SessionStore &store = sessions.store();
    const QPointer<SessionStore> held(&store);
    for (const RunningApp &app : apps) {
        StatusMenuEntry entry = action(app.name, [held, app] {
            if (!held)
                return;
            const Date now = held->clock().now();
            held->setFrontmost({app.id, app.name, held->keepDisplayOn(), std::nullopt},
                               held->frontmostApp(), now);
        });
        entry.checked = store.frontmost() && store.frontmost()->app == app.id;
        entries.append(entry);
    }
    return entries;
}

void StatusContextMenu::addProfileMenu(QList<StatusMenuEntry> &entries)
{
    if (!m_traffic)
        return;
    QList<StatusMenuEntry> profiles;
    const NetworkProfile active = m_traffic->preferences().profile;
    for (const NetworkProfile &profile : NetworkProfile::allCases()) {
        StatusMenuEntry entry = action(profile.title(), [this, profile] {
            if (m_traffic) {
                m_traffic->modifyPreferences(
                    [&profile](SavedPreferences &preferences) { preferences.profile = profile; });
            }
        });
        entry.checked = profile == active;
        profiles.append(entry);
    }
    entries.append(submenu(tr("Profile"), profiles));
}

// "Network actions" (flush the DNS cache, restore the network's DNS, pause or resume AirDrop,
// AirDrop visibility) arrives with the diagnostics store and the nearby-radios subsystem.
void StatusContextMenu::addNetworkActionsMenu(QList<StatusMenuEntry> &) { }

void StatusContextMenu::addShareMenu(QList<StatusMenuEntry> &entries, bool december)
{
    WorkspaceNavigation &navigation = m_dependencies.navigation;
    const auto share = [this, &navigation](ShareCardKind kind) {
        return [kind, &navigation] {
            navigation.setShare(kind);
            navigation.openDashboard();
        };
    };
    QList<StatusMenuEntry> items;
    const auto yearEntry = [&] {
        items.append(action(
            tr("Share your year in Zoradur…", "Menu item opening the year-in-review share card"),
            share(ShareCardKind::wrapped)));
    };
    if (december)
        yearEntry();
    items.append(action(tr("Share Duduvo Dire…"), share(ShareCardKind::week)));
    // "Share speed test…" arrives with the diagnostics store's speed tests.
    items.append(action(tr("Share this place…"), share(ShareCardKind::place)));
    if (!december)
        yearEntry();
    items.append(separator());
    items.append(
        action(tr("Report to your provider…", "Menu item opening the provider report sheet"),
               [&navigation] {
                   navigation.setReport(ProviderReportTab::quick);
                   navigation.openDashboard();
               }));
    // "Copy diagnostic report" arrives with the diagnostics store.
    if (m_traffic) {
        items.append(action(tr("Export usage…"), [this] {
            if (m_dependencies.app.exportUsage)
                m_dependencies.app.exportUsage();
        }));
    }
    entries.append(submenu(tr("Share & export"), items));
}

void StatusContextMenu::addUpdateEntry(QList<StatusMenuEntry> &entries)
{
    AppUpdates &updates = m_dependencies.updates;
    if (const std::optional<QString> &version = updates.pendingVersion()) {
        StatusMenuEntry entry =
            action(updates.readyToInstall() ? QString(tr("Restart to update to ") + *version)
                                            : QString(tr("Update to ") + *version + u"…"_s),
                   [&updates] { updates.badgeClicked(); });
        entry.symbol = u"arrow.down.circle.fill"_s;
        entries.append(entry);
        return;
    }
    StatusMenuEntry entry =
        action(tr("Check for updates…"), [&updates] { updates.checkForUpdates(); });
    entry.enabled = updates.available();
    entries.append(entry);
}

void StatusContextMenu::addWifiEntries(QList<StatusMenuEntry> &entries)
{
    entries.append(action(tr("Open Health"), [this] { openPage(u"Wi-Fi"_s); }));
    entries.append(action(tr("Find a better spot"), [this] { openPage(u"Radar"_s); }));
    addNetworkCheck(entries);
    appendSeparator(entries);
    // "Restart Wi-Fi…" arrives with the Wi-Fi menu's restart confirmation, and "Wi-Fi
    // settings…" with a way to open the desktop's network settings.
    appendSeparator(entries);
    entries.append(action(tr("Hide Wi-Fi & Bluetooth from menu bar"), [this] {
        m_dependencies.defaults.set(ShellDefaults::wifiMenuVisible, false);
    }));
}

} // namespace zoradur
