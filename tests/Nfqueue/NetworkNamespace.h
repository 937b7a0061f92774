#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zoradur::test {

class PeerNamespace;

// A network namespace of the test's own, entered by the calling thread (and so by the threads
// and processes it starts) and left and deleted again at the end. Only loopback exists in it,
// so nothing the test sends leaves it, and the host's own nftables ruleset is never touched.
class NetworkNamespace
{
public:
    // None, with the reason in `whyNot`, where the machine does not allow it (no root, no
    // `ip` tool, no namespaces).
    static std::unique_ptr<NetworkNamespace> enter(QString &whyNot);
    ~NetworkNamespace();
    NetworkNamespace(const NetworkNamespace &) = delete;
    NetworkNamespace &operator=(const NetworkNamespace &) = delete;

    const QString &name() const { return m_name; }
    // Runs the `ip` tool in the namespace, from the thread that entered it: empty, or why it
    // failed.
    QString ip(const QStringList &arguments) const;

    // A second namespace, not entered, joined to this one by a veth pair, so that connections
    // to it leave through a real interface as the machine's own do, not through loopback.
    // Called on the thread that entered this namespace; deleted with the returned object.
    std::unique_ptr<PeerNamespace> linkPeer(QString &whyNot);

private:
    NetworkNamespace() = default;

    QString m_name;
    int m_original = -1;
};

// The far end of NetworkNamespace::linkPeer, reached over IPv4 and IPv6.
class PeerNamespace
{
public:
    // This side's addresses and the peer's.
    static constexpr char localIPv4[] = "10.231.0.1";
    static constexpr char peerIPv4[] = "10.231.0.2";
    static constexpr char localIPv6[] = "fd00:231::1";
    static constexpr char peerIPv6[] = "fd00:231::2";

    ~PeerNamespace();
    PeerNamespace(const PeerNamespace &) = delete;
    PeerNamespace &operator=(const PeerNamespace &) = delete;

    // A TCP listener inside the peer on both families and a free port, or -1.
    int listenTcp(quint16 &port) const;
    // A UDP socket inside the peer on one of its IPv4 addresses (in host order) and a free
    // port, or -1. Bound to the address its clients send to, it answers from that address.
    int bindUdp(quint16 &port, quint32 host) const;
    // Runs the `ip` tool in the peer: empty, or why it failed.
    QString ip(const QStringList &arguments) const;

private:
    friend class NetworkNamespace;
    PeerNamespace() = default;

    // The socket `make` returns, made inside the peer: a socket stays in the namespace it was
    // made in.
    int makeInside(const std::function<int()> &make) const;

    QString m_name;
};

} // namespace zoradur::test
