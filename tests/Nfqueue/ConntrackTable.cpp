#include "ConntrackTable.h"

#include <libnetfilter_conntrack/libnetfilter_conntrack.h>

#include <cstdint>

#include <netinet/in.h>
#include <sys/socket.h>

namespace zoradur::test::ConntrackTable {

bool remove(int family, int protocol, int socket)
{
    if (family != AF_INET)
        return false;
    sockaddr_in local{};
    sockaddr_in remote{};
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return false;
    length = sizeof remote;
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&remote), &length) != 0)
        return false;

    nfct_handle *handle = nfct_open(CONNTRACK, 0);
    if (!handle)
        return false;
    nf_conntrack *conntrack = nfct_new();
    nfct_set_attr_u8(conntrack, ATTR_L3PROTO, AF_INET);
    nfct_set_attr_u32(conntrack, ATTR_IPV4_SRC, local.sin_addr.s_addr);
    nfct_set_attr_u32(conntrack, ATTR_IPV4_DST, remote.sin_addr.s_addr);
    nfct_set_attr_u8(conntrack, ATTR_L4PROTO, static_cast<uint8_t>(protocol));
    nfct_set_attr_u16(conntrack, ATTR_PORT_SRC, local.sin_port);
    nfct_set_attr_u16(conntrack, ATTR_PORT_DST, remote.sin_port);
    const bool removed = nfct_query(handle, NFCT_Q_DESTROY, conntrack) == 0;
    nfct_destroy(conntrack);
    nfct_close(handle);
    return removed;
}

} // namespace zoradur::test::ConntrackTable
