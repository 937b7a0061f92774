#pragma once

#include <QString>

#include <memory>

namespace zoradur::test {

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

    // Adds a second namespace joined to this one by a pair of virtual Ethernet links, holding
    // `address` (one of the documentation ranges) behind a route, as a server on the internet
    // would be. The link in this namespace is `linkName`. Empty, or why not.
    QString addPeer(const QString &address, const QString &linkName);
    // Moves the calling thread into the peer namespace; false when it cannot.
    bool enterPeer() const;

private:
    NetworkNamespace() = default;

    QString m_name;
    int m_original = -1;
    QString m_peer;
};

} // namespace zoradur::test
