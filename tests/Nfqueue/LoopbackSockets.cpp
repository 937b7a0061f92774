#include "LoopbackSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace zoradur::test::LoopbackSockets {

namespace {

sockaddr_in endpoint(quint16 port, quint32 host = loopbackHost)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(host);
    return address;
}

int bound(int type, quint16 &port, quint32 host = loopbackHost)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address = endpoint(0, host);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return -1;
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, timeoutMs) > 0;
}

} // namespace

int listenTcp(quint16 &port, quint32 host)
{
    const int fd = bound(SOCK_STREAM, port, host);
    if (fd >= 0)
        ::listen(fd, 64);
    return fd;
}

int bindUdp(quint16 &port, quint32 host)
{
    return bound(SOCK_DGRAM, port, host);
}

namespace {

std::optional<int> connectTo(const sockaddr *address, socklen_t length, int timeoutMs,
                             int &error)
{
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    error = 0;
    if (::connect(fd, address, length) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (!waitFor(fd, POLLOUT, timeoutMs)) {
            error = ETIMEDOUT;
            ::close(fd);
            return std::nullopt;
        }
        socklen_t errorLength = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength);
        if (error != 0) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::optional<int> connectTcp(quint16 port, int timeoutMs, int &error, quint32 host)
{
    const sockaddr_in address = endpoint(port, host);
    return connectTo(reinterpret_cast<const sockaddr *>(&address), sizeof address, timeoutMs,
                     error);
}

int connectError(quint16 port, int timeoutMs, int *connected, quint32 host)
{
    int error = 0;
    const std::optional<int> fd = connectTcp(port, timeoutMs, error, host);
    if (fd && connected)
        *connected = *fd;
    else if (fd)
        ::close(*fd);
    return error;
}

int connectErrorTo(const char *address, quint16 port, int timeoutMs)
{
    sockaddr_in ipv4{};
    sockaddr_in6 ipv6{};
    std::optional<int> fd;
    int error = EINVAL;
    if (::inet_pton(AF_INET, address, &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        fd = connectTo(reinterpret_cast<const sockaddr *>(&ipv4), sizeof ipv4, timeoutMs, error);
    } else if (::inet_pton(AF_INET6, address, &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        fd = connectTo(reinterpret_cast<const sockaddr *>(&ipv6), sizeof ipv6, timeoutMs, error);
    }
    if (fd)
        ::close(*fd);
    return error;
}

int listenTcpOnEveryAddress(quint16 &port)
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int off = 0;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, 64) != 0) {
        closeSocket(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin6_port);
    return fd;
}

bool isResetSoon(int socket)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendAll(socket, "after");
        int error = 0;
        if (!receiveWithin(socket, 100, error) && error == ECONNRESET)
            return true;
    }
    return false;
}

int acceptWithin(int listener, int timeoutMs)
{
    if (!waitFor(listener, POLLIN, timeoutMs))
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

std::optional<QByteArray> receiveWithin(int socket, int timeoutMs, int &error)
{
    error = 0;
    if (!waitFor(socket, POLLIN, timeoutMs)) {
        error = ETIMEDOUT;
        return std::nullopt;
    }
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t received = ::recv(socket, bytes.data(), size_t(bytes.size()), MSG_DONTWAIT);
    if (received <= 0) {
        error = received == 0 ? 0 : errno;
        return std::nullopt;
    }
    bytes.resize(received);
    return bytes;
}

bool sendAll(int socket, const QByteArray &bytes)
{
    return ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL)
        == ssize_t(bytes.size());
}

int connectedUdp(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = endpoint(port);
    ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    return fd;
}

void closeSocket(int socket)
{
    if (socket >= 0)
        ::close(socket);
}

} // namespace zoradur::test::LoopbackSockets
