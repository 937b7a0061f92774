#include "X11FrontmostApps.h"

#include "LinuxProcessTable.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name),
                                  nullptr),
            &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first 32-bit value of a window's property; none when it is unset or of another kind.
std::optional<quint32> cardinalProperty(xcb_connection_t *connection, xcb_window_t window,
                                        xcb_atom_t property, xcb_atom_t type)
{
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    const ReplyPointer<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                    connection, xcb_get_property(connection, 0, window, property, type, 0, 1),
                    nullptr),
            &std::free);
    if (!reply || reply->format != 32 || reply->type != type
        || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

bool ownedByThisUser(qint32 pid)
{
    struct stat status{};
    const QByteArray path = "/proc/" + QByteArray::number(pid);
    return ::stat(path.constData(), &status) == 0 && status.st_uid == ::getuid();
}

} // namespace

struct X11FrontmostApps::Watchers
{
    quint64 next = 0;
    std::map<quint64, std::pair<Activated, Terminated>> entries;
};

class X11FrontmostApps::Watcher final : public FrontmostWatcher
{
public:
    Watcher(std::weak_ptr<Watchers> watchers, quint64 id)
        : m_watchers(std::move(watchers))
        , m_id(id)
    {
    }
    ~Watcher() override
    {
        if (const std::shared_ptr<Watchers> watchers = m_watchers.lock())
            watchers->entries.erase(m_id);
    }

private:
    std::weak_ptr<Watchers> m_watchers;
    quint64 m_id;
};

std::unique_ptr<X11FrontmostApps> X11FrontmostApps::open(const QByteArray &display,
                                                         const QStringList &applicationFolders)
{
    int screen = 0;
    xcb_connection_t *connection =
            xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11FrontmostApps> apps(new X11FrontmostApps(connection, applicationFolders));
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screen && roots.rem > 0; ++index)
        xcb_screen_next(&roots);
    if (roots.rem == 0)
        return nullptr;
    apps->m_root = roots.data->root;
    apps->m_activeWindowAtom = internAtom(connection, "_NET_ACTIVE_WINDOW");
    apps->m_clientListAtom = internAtom(connection, "_NET_CLIENT_LIST");
    apps->m_pidAtom = internAtom(connection, "_NET_WM_PID");
    // The window manager sets both root properties: a change of either is an event here.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, apps->m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    apps->m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                         QSocketNotifier::Read);
    QObject::connect(apps->m_notifier.get(), &QSocketNotifier::activated, apps.get(),
                     &X11FrontmostApps::readEvents);
    return apps;
}

X11FrontmostApps::X11FrontmostApps(xcb_connection_t *connection,
                                   const QStringList &applicationFolders)
    : m_connection(connection)
    , m_entries(applicationFolders)
    , m_watchers(std::make_shared<Watchers>())
{
}

X11FrontmostApps::~X11FrontmostApps()
{
    m_notifier.reset();
    xcb_disconnect(m_connection);
}

std::optional<XdgDesktopEntries::Application>
X11FrontmostApps::applicationOf(const QList<XdgDesktopEntries::Application> &applications,
                                const QString &executable)
{
    const auto byPath = std::find_if(applications.cbegin(), applications.cend(),
                                     [&](const XdgDesktopEntries::Application &application) {
                                         return application.programPath == executable;
                                     });
    if (byPath != applications.cend())
        return *byPath;
    const QString name = QFileInfo(executable).fileName();
    const auto byName = std::find_if(applications.cbegin(), applications.cend(),
                                     [&](const XdgDesktopEntries::Application &application) {
                                         return application.programName == name;
                                     });
    if (byName != applications.cend())
        return *byName;
    return std::nullopt;
}

std::optional<qint32> X11FrontmostApps::frontmostPid() const
{
    const std::optional<quint32> window =
            cardinalProperty(m_connection, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW);
    const std::optional<quint32> pid =
            window ? cardinalProperty(m_connection, *window, m_pidAtom, XCB_ATOM_CARDINAL)
                   : std::nullopt;
    // Events that came in while waiting for the replies are queued inside xcb, where the
    // socket's notifier does not see them.
    QTimer::singleShot(0, const_cast<X11FrontmostApps *>(this), &X11FrontmostApps::readEvents);
    if (!pid || *pid == 0 || *pid > quint32(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(*pid);
}

std::optional<RunningApp> X11FrontmostApps::appOfPid(qint32 pid) const
{
    const std::optional<QString> executable = LinuxProcessTable::procLink(pid, "exe");
    if (!executable)
        return std::nullopt;
    if (m_applications.isEmpty())
        m_applications = m_entries.applications();
    const std::optional<XdgDesktopEntries::Application> application =
            applicationOf(m_applications, *executable);
    if (!application)
        return std::nullopt;
    return RunningApp{application->id, application->name, application->file};
}

std::optional<QString> X11FrontmostApps::frontmostID() const
{
    const std::optional<qint32> pid = frontmostPid();
    const std::optional<RunningApp> app = pid ? appOfPid(*pid) : std::nullopt;
    return app ? std::optional<QString>(app->id) : std::nullopt;
}

QList<RunningApp> X11FrontmostApps::runningApps() const
{
    m_applications = m_entries.applications();
    const qint32 ownPid = qint32(::getpid());
    const std::optional<RunningApp> own = appOfPid(ownPid);
    QList<RunningApp> apps;
    QSet<QString> ids;
    for (const qint32 pid : LinuxProcessTable().processIds()) {
        if (pid == ownPid || !ownedByThisUser(pid))
            continue;
        const std::optional<RunningApp> app = appOfPid(pid);
        if (!app || ids.contains(app->id) || (own && own->id == app->id))
            continue;
        ids.insert(app->id);
        apps.append(*app);
    }
    std::sort(apps.begin(), apps.end(), [](const RunningApp &a, const RunningApp &b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return apps;
}

QSet<QString> X11FrontmostApps::runningIds() const
{
    QSet<QString> ids;
    for (const RunningApp &app : runningApps())
        ids.insert(app.id);
    return ids;
}

std::unique_ptr<FrontmostWatcher> X11FrontmostApps::watch(Activated activated,
                                                          Terminated terminated)
{
    // What later events are compared with.
    if (m_watchers->entries.empty()) {
        m_front = frontmostID();
        m_running = runningIds();
    }
    const quint64 id = m_watchers->next++;
    m_watchers->entries.emplace(id, std::make_pair(std::move(activated), std::move(terminated)));
    return std::make_unique<Watcher>(m_watchers, id);
}

void X11FrontmostApps::readEvents()
{
    bool frontMoved = false;
    bool windowsMoved = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (change->window == m_root && change->atom == m_activeWindowAtom)
                frontMoved = true;
            else if (change->window == m_root && change->atom == m_clientListAtom)
                windowsMoved = true;
        }
        std::free(event);
    }
    // A server gone for good: the front app is then no longer known to change.
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
    if (m_watchers->entries.empty())
        return;
    if (frontMoved)
        frontChanged();
    if (windowsMoved)
        windowsChanged();
}

void X11FrontmostApps::frontChanged()
{
    const std::optional<QString> front = frontmostID();
    if (front == m_front)
        return;
    m_front = front;
    // A callback may end its own watcher: the calls go through a copy.
    const auto entries = m_watchers->entries;
    for (const auto &[id, callbacks] : entries) {
        if (m_watchers->entries.contains(id) && callbacks.first)
            callbacks.first(front);
    }
}

void X11FrontmostApps::windowsChanged()
{
    const QSet<QString> running = runningIds();
    const QSet<QString> gone = m_running - running;
    m_running = running;
    const auto entries = m_watchers->entries;
    for (const QString &app : gone) {
        for (const auto &[id, callbacks] : entries) {
            if (m_watchers->entries.contains(id) && callbacks.second)
                callbacks.second(app);
        }
    }
}

} // namespace zoradur
