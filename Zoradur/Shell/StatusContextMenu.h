#pragma once

#include "Models/Date.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

class AppSessions;

class AppUpdates;
class Calendar;
class DiagnosticStore;
class KillSwitchMonitor;
class TrafficStore;
class UserDefaults;
class WorkspaceNavigation;

// One entry of a status item's right-click menu, as data: what it says and shows, whether it
// can be chosen, and the tag under which its action is kept.
struct StatusMenuEntry
{
    enum class Kind { action, separator, submenu };

    Kind kind = Kind::action;
    QString title;
    // A symbol name of the kit's catalogue; empty for none.
    QString symbol;
    // The key that chooses the entry with the command modifier: "," or "q".
    QString key;
    bool enabled = true;
    // None: the entry carries no check mark.
    std::optional<bool> checked;
    QString toolTip;
    // Actions only: the key of the entry's action in the menu's table.
    int tag = -1;
    // Submenus only.
    QList<StatusMenuEntry> children;
};

// The right-click menu of the main or the Wi-Fi menu-bar item, as a description made afresh
// each time the menu opens, so conditions, titles, check marks and enabled states are those of
// the moment of the click. Each action entry's action is kept in a table under its tag; tags
// count 0, 1, 2 … in the order the entries are made, across the menu and its submenus, and
// only the last rebuild's tags reach an action. The tray turns the entries into a menu.
//
// Entries whose subsystem the app does not have yet are left out at their place in the order
// until that subsystem arrives, rather than shown without effect.
class StatusContextMenu
{
public:
    // What the menu leaves to the application: windows of its own and the end of the run.
    struct AppActions
    {
        std::function<void()> showAbout;
        std::function<void()> quit;
        // Asks where to save the usage history and writes it there.
        std::function<void()> exportUsage;
    };

    struct Dependencies
    {
        WorkspaceNavigation &navigation;
        AppUpdates &updates;
        UserDefaults &defaults;
        // None when the app has no traffic store: the entries that need it are left out.
        TrafficStore *traffic = nullptr;
        AppActions app;
        // The kill-switch monitor, which the app makes after the menus; none until then.
        std::function<KillSwitchMonitor *()> killSwitch = {};
        // The work sessions, which start after the menus; none until then.
        std::function<AppSessions *()> sessions = {};
        // None when the app has no diagnostics store: the check entries are left out.
        std::function<DiagnosticStore *()> diagnostics = {};
    };

    StatusContextMenu(Dependencies dependencies, bool wifi);

    bool isWifi() const { return m_wifi; }

    // Refills the description for the state at `now` in the calendar (December brings the
    // year-in-review entry to the top of "Share & export").
    void rebuild(Date now, const Calendar &calendar);
    const QList<StatusMenuEntry> &entries() const { return m_entries; }
    // Runs the action under the tag; an unknown tag does nothing.
    void invoke(int tag);

private:
    using Action = std::function<void()>;

    StatusMenuEntry action(const QString &title, Action run);
    static StatusMenuEntry separator();
    static StatusMenuEntry submenu(const QString &title, QList<StatusMenuEntry> children);
    // A separator never follows another one or starts the menu.
    static void appendSeparator(QList<StatusMenuEntry> &entries);
    void openPage(const QString &section);

    void addCommonHead(QList<StatusMenuEntry> &entries);
    void addOrganisationEntries(QList<StatusMenuEntry> &entries);
    void addMainEntries(QList<StatusMenuEntry> &entries, Date now, const Calendar &calendar);
    void addKillSwitchEntries(QList<StatusMenuEntry> &entries);
    void addCheckEntries(QList<StatusMenuEntry> &entries);
    void addNetworkCheck(QList<StatusMenuEntry> &entries);
    void addKeepAwakeMenu(QList<StatusMenuEntry> &entries);
    QList<StatusMenuEntry> frontAppEntries(AppSessions &sessions);
    void addProfileMenu(QList<StatusMenuEntry> &entries);
    void addNetworkActionsMenu(QList<StatusMenuEntry> &entries);
    void addShareMenu(QList<StatusMenuEntry> &entries, bool december);
    void addUpdateEntry(QList<StatusMenuEntry> &entries);
    void addWifiEntries(QList<StatusMenuEntry> &entries);

    Dependencies m_dependencies;
    QPointer<TrafficStore> m_traffic;
    bool m_wifi;
    QList<StatusMenuEntry> m_entries;
    QHash<int, Action> m_actions;
};

} // namespace zoradur
