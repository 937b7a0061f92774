// The filter's own executable, started as its system unit starts it (with its folders moved
// into the test's), in a network namespace joined to a peer by a veth pair: it judges real
// connections to the peer over IPv4 and IPv6, and on SIGTERM it goes in order. Runs as root
// only, and is skipped with the reason elsewhere.

#include "LoopbackSockets.h"
#include "NetworkNamespace.h"

#include "Ipc/SocketFolder.h"
#include "NfqueueFlowSource.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"
#include "ZoradurFilter/FilterConfigurationStore.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;
using namespace zoradur::test;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace {

const QString nft = u"/usr/sbin/nft"_s;

class FilterProcessEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        m_namespace = NetworkNamespace::enter(whyNot);
        if (m_namespace)
            m_peer = m_namespace->linkPeer(whyNot);
        if (!m_peer)
            GTEST_SKIP() << "skipped: " << qPrintable(whyNot);
        if (!QFileInfo(nft).isExecutable())
            GTEST_SKIP() << "skipped: nft is not installed";
        m_listener = m_peer->listenTcp(m_port);
        ASSERT_GE(m_listener, 0);
        for (const QString &folder : {runtimeFolder(), stateFolder()})
            ASSERT_TRUE(SocketFolder::prepare(folder, SocketFolder::Access::Private).ok());
    }

    void TearDown() override
    {
        if (m_filter.state() != QProcess::NotRunning) {
            m_filter.kill();
            m_filter.waitForFinished(5000);
        }
        Sockets::closeSocket(m_listener);
        m_peer.reset();
        m_namespace.reset();
    }

    QString runtimeFolder() const { return m_folder.file(u"run"_s); }
    QString stateFolder() const { return m_folder.file(u"state"_s); }
    QString socketPath() const
    {
        return SocketFolder::socketPath(runtimeFolder(), u"co.orvel.zoradur.filter"_s);
    }

    // The key the filter gives this process.
    static QString thisApp()
    {
        return u"process:"_s + QFileInfo(u"/proc/self/exe"_s).symLinkTarget().section(u'/', -1);
    }

    // Saved as the app saves it, before the filter starts and loads it.
    void storeConfiguration(const QJsonObject &dictionary)
    {
        FilterConfigurationStore store(stateFolder());
        ASSERT_TRUE(store.save(true, QJsonDocument(dictionary).toJson()).ok());
    }

    // Started from this thread, so in this thread's namespace; true once it serves its socket,
    // which it does only after its table is in place.
    bool startFilter()
    {
        m_filter.setProgram(QStringLiteral(ZORADUR_FILTER_EXECUTABLE));
        m_filter.setArguments(
            {u"--runtime-folder"_s, runtimeFolder(), u"--state-folder"_s, stateFolder()});
        m_filter.setProcessChannelMode(QProcess::MergedChannels);
        m_filter.start();
        const auto servesOrEnded = [this] {
            return QFileInfo::exists(socketPath()) || m_filter.state() == QProcess::NotRunning;
        };
        return spinUntil(servesOrEnded, std::chrono::seconds(10))
            && m_filter.state() == QProcess::Running;
    }

    QString filterOutput() { return QString::fromLocal8Bit(m_filter.readAll()); }

    static bool hasTable()
    {
        return NfqueueFlowSource::runNft(nft, {u"list"_s, u"table"_s, u"inet"_s, u"zoradur"_s})
            .isEmpty();
    }

    // The namespace's whole ruleset, which holds only the filter's table, with what `nft` says
    // of it: it warns there (not in a listing of the table alone) of a table that uses
    // iptables' targets.
    static QString rulesetListing()
    {
        QProcess listing;
        listing.setProcessChannelMode(QProcess::MergedChannels);
        listing.start(nft, {u"list"_s, u"ruleset"_s});
        listing.waitForFinished(10000);
        return QString::fromLocal8Bit(listing.readAll());
    }

    // Whether this kernel has nftables' own queue statement: a rule with it goes in (in a
    // chain no packet reaches, in a table gone again in the same step).
    static bool kernelHasQueueStatement()
    {
        const QString probe = u"add table inet zoradur-probe ; "
                              u"add chain inet zoradur-probe probe ; "
                              u"add rule inet zoradur-probe probe queue num 1 bypass ; "
                              u"delete table inet zoradur-probe"_s;
        return NfqueueFlowSource::runNft(nft, probe.split(u' ')).isEmpty();
    }

    TemporaryFolder m_folder;
    std::unique_ptr<NetworkNamespace> m_namespace;
    std::unique_ptr<PeerNamespace> m_peer;
    QProcess m_filter;
    int m_listener = -1;
    quint16 m_port = 0;
};

TEST_F(FilterProcessEndToEnd, JudgesConnectionsOverBothFamiliesAndLeavesNothingBehindOnSigterm)
{
    const char *const peers[] = {PeerNamespace::peerIPv4, PeerNamespace::peerIPv6};
    // Without the filter, the peer takes connections of both families.
    for (const char *address : peers)
        ASSERT_EQ(Sockets::connectErrorTo(address, m_port, 3000), 0) << address;

    storeConfiguration({{u"enabled"_s, true},
                        {u"profile"_s, u"Work"_s},
                        {u"defaultAllow"_s, true},
                        {u"rules"_s, QJsonObject{{thisApp(), false}}}});
    ASSERT_TRUE(startFilter()) << qPrintable(filterOutput());
    ASSERT_TRUE(hasTable()) << qPrintable(filterOutput());

    // The rule that blocks this app refuses its connections at once, on the real interface.
    for (const char *address : peers)
        EXPECT_EQ(Sockets::connectErrorTo(address, m_port, 3000), ECONNREFUSED) << address;

    // The queue rules take the iptables-compatible way (which `nft` marks) exactly where the
    // kernel lacks nftables' own queue statement.
    const QString listing = rulesetListing();
    if (kernelHasQueueStatement()) {
        EXPECT_TRUE(listing.contains(u"queue"_s)) << qPrintable(listing);
        EXPECT_FALSE(listing.contains(u"iptables-nft"_s)) << qPrintable(listing);
    } else {
        EXPECT_TRUE(listing.contains(u"iptables-nft"_s)) << qPrintable(listing);
    }

    ASSERT_EQ(::kill(pid_t(m_filter.processId()), SIGTERM), 0);
    ASSERT_TRUE(m_filter.waitForFinished(15000));
    EXPECT_EQ(m_filter.exitStatus(), QProcess::NormalExit) << qPrintable(filterOutput());
    EXPECT_EQ(m_filter.exitCode(), 0) << qPrintable(filterOutput());
    EXPECT_FALSE(hasTable()) << qPrintable(rulesetListing());
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    for (const char *address : peers)
        EXPECT_EQ(Sockets::connectErrorTo(address, m_port, 3000), 0) << address;
}

} // namespace
