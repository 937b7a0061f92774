#include "StatusContextMenu.h"

#include "AppUpdates.h"
#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/Calendar.h"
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

// The keep-awake submenu ("Keep Awake", timers, until downloads finish, while an app is in
// front, while plugged in, while agents work) arrives with the session store.
void StatusContextMenu::addKeepAwakeMenu(QList<StatusMenuEntry> &) { }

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
