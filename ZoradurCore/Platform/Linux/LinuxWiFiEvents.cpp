#include "LinuxWiFiEvents.h"

#include "GenericNetlink.h"
#include "Nl80211.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zoradur {

LinuxWiFiEvents::LinuxWiFiEvents(QObject *parent)
    : WiFiEvents(parent)
{ }

LinuxWiFiEvents::~LinuxWiFiEvents()
{
    m_notifier.reset();
    if (m_socket >= 0)
        ::close(m_socket);
}

void LinuxWiFiEvents::start()
{
    if (m_started)
        return;
    m_started = true;
    QByteArray name("nl80211");
    name.append('\0');
    QByteArray lookup;
    GenericNetlink::append(lookup, CTRL_ATTR_FAMILY_NAME, name);
    GenericNetlink netlink;
    const std::optional<QByteArray> reply = netlink.ask(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, lookup);
    if (!reply)
        return;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_GENERIC);
    if (socket < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    bool joined = false;
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        for (const char *group : {"mlme", "config"}) {
            const std::optional<quint32> id = Nl80211::multicastGroup(*reply, QByteArray(group));
            if (id && ::setsockopt(socket, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &*id, sizeof *id) == 0)
                joined = true;
        }
    }
    if (!joined) {
        ::close(socket);
        return;
    }
    m_socket = socket;
    m_notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxWiFiEvents::drain);
}

void LinuxWiFiEvents::drain()
{
    // What the messages say is not read: any of them may change the link, which is read
    // afresh. An overrun lost some, which is news as well.
    std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t received = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received > 0 || (received < 0 && (errno == ENOBUFS || errno == EINTR)))
            continue;
        break;
    }
    Q_EMIT changed();
}

} // namespace zoradur
