#pragma once

#include <QString>
#include <QStringList>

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
    // Runs the `ip` tool in the namespace, from the thread that entered it: empty, or why it
    // failed.
    QString ip(const QStringList &arguments) const;

private:
    NetworkNamespace() = default;

    QString m_name;
    int m_original = -1;
};

} // namespace zoradur::test
