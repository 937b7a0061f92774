#include "FloatingWindow.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace zoradur {

namespace {

// The desktop number that means "every desktop" in the window-manager conventions.
constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 addState = 1;
constexpr quint32 normalSource = 1;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A request to the window manager about a mapped window, sent to the root window.
void sendToWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                         quint32 first, quint32 second, quint32 third)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    event.data.data32[2] = third;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

FloatingWindow::FloatingWindow(QQuickItem *parent)
    : QQuickItem(parent)
{ }

void FloatingWindow::apply(QWindow &window)
{
    if ((window.flags() & flags) != flags)
        window.setFlags(window.flags() | flags);
}

bool FloatingWindow::showOnEveryDesktop(QWindow &window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return false;
    // The property covers the window's first mapping; the messages a window already shown.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    sendToWindowManager(connection, id, desktop, allDesktops, normalSource, 0);
    sendToWindowManager(connection, id, state, addState, sticky, 0);
    xcb_flush(connection);
    return true;
}

void FloatingWindow::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_shown);
    QQuickWindow *hosting = value.window;
    if (!hosting)
        return;
    apply(*hosting);
    // Each time the window shows again (a reopening), the window manager is asked again.
    m_shown = connect(hosting, &QWindow::visibleChanged, this, [hosting](bool visible) {
        if (visible)
            showOnEveryDesktop(*hosting);
    });
    if (hosting->isVisible())
        showOnEveryDesktop(*hosting);
}

} // namespace zoradur
