#pragma once

#include <QByteArray>

#include <optional>

namespace zoradur::test {

// Plain sockets on 127.0.0.1 (or another address of the machine's own, and across a link on
// any address) with bounded waits, for tests that drive real connections.
namespace LoopbackSockets {

// IPv4 addresses in host order.
constexpr quint32 loopbackHost = 0x7f000001;
constexpr quint32 anyHost = 0;

// A listening TCP socket, or a bound UDP one, on a free port. Returns the descriptor.
int listenTcp(quint16 &port, quint32 host = loopbackHost);
int bindUdp(quint16 &port, quint32 host = loopbackHost);
// Connects within `timeoutMs`: the connected descriptor, or none with the error in `error`
// (ETIMEDOUT when the wait ran out).
std::optional<int> connectTcp(quint16 port, int timeoutMs, int &error,
                              quint32 host = loopbackHost);
// 0 when a connection opens within the wait, else its error. The connected descriptor goes
// to `connected` when asked for, else is closed.
int connectError(quint16 port, int timeoutMs, int *connected = nullptr,
                 quint32 host = loopbackHost);
// The same towards an IPv4 or IPv6 address given as text.
int connectErrorTo(const char *address, quint16 port, int timeoutMs);
// A TCP listener on every address of both families, on a free port; -1 when it cannot be made.
int listenTcpOnEveryAddress(quint16 &port);
// Sends on the connection until the answer is a reset, for about a second: whether it was.
bool isResetSoon(int socket);
// The next accepted connection within the wait, or -1.
int acceptWithin(int listener, int timeoutMs);
// Reads what arrives within the wait: the bytes, or none with the error (0 for an orderly
// end, ETIMEDOUT when nothing came).
std::optional<QByteArray> receiveWithin(int socket, int timeoutMs, int &error);
bool sendAll(int socket, const QByteArray &bytes);
int connectedUdp(quint16 port);
void closeSocket(int socket);

} // namespace LoopbackSockets

} // namespace zoradur::test
