#pragma once

#include "Platform/FrontmostApps.h"
#include "XdgDesktopEntries.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace zoradur {

// The running applications from the desktop entries and /proc, and the one in front from an
// X11 window manager's active-window property (and that window's process). The X server's
// property-change events report a new front app and windows going away; nothing is polled.
// Wayland desktops do not tell: there the app does without this (no front app is known).
class X11FrontmostApps final : public QObject, public FrontmostApps
{
    Q_OBJECT

public:
    // None when no X server answers at `display` (empty: $DISPLAY). `applicationFolders`
    // empty: the XDG applications folders.
    [[nodiscard]] static std::unique_ptr<X11FrontmostApps>
    open(const QByteArray &display = {}, const QStringList &applicationFolders = {});
    ~X11FrontmostApps() override;

    bool knowsFrontmost() const override { return true; }
    std::optional<QString> frontmostID() const override;
    QList<RunningApp> runningApps() const override;
    std::unique_ptr<FrontmostWatcher> watch(Activated activated, Terminated terminated) override;

    // The application whose entry starts the executable: by its resolved path, else by the
    // program's file name (an entry that names a wrapper of the same name).
    [[nodiscard]] static std::optional<XdgDesktopEntries::Application>
    applicationOf(const QList<XdgDesktopEntries::Application> &applications,
                  const QString &executable);

private:
    struct Watchers;
    class Watcher;

    X11FrontmostApps(xcb_connection_t *connection, const QStringList &applicationFolders);
    void readEvents();
    std::optional<qint32> frontmostPid() const;
    std::optional<RunningApp> appOfPid(qint32 pid) const;
    QSet<QString> runningIds() const;
    void frontChanged();
    void windowsChanged();

    xcb_connection_t *m_connection;
    quint32 m_root = 0;
    quint32 m_activeWindowAtom = 0;
    quint32 m_clientListAtom = 0;
    quint32 m_pidAtom = 0;
    XdgDesktopEntries m_entries;
    // Read again when the running apps are listed: the menu asks as it opens.
    mutable QList<XdgDesktopEntries::Application> m_applications;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::shared_ptr<Watchers> m_watchers;
    std::optional<QString> m_front;
    QSet<QString> m_running;
};

} // namespace zoradur
