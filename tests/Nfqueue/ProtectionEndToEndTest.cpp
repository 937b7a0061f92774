// Protection end to end, in a network namespace of the test's own, as a new user has it (the
// threat lists on by default): the malware list's publisher answers over https from the far
// machine; the app's Protection monitor downloads the list, builds the index, hands it to the
// real filter and has it confirmed by its digest. A program then asks the far machine for a
// listed host by name: the filter reads the name from the request, refuses the connection as
// Protection, and the app shows the block in the popover's footer count and Protection line
// and in the reason cell, whose "Allow site" lets the next connection through. Runs as root
// only, else skipped with the reason.

#include "AppOverFilter.h"

#include "FakeNotifier.h"
#include "FilterModel/ProtectionIndex.h"
#include "Platform/HttpFetch.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionList.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionStore.h"
#include "Protection/ProtectionViewServices.h"
#include "Protection/RecentBlockRows.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

// The far machine's address as a public one: private addresses count as local, and the
// filter leaves the names of local destinations alone.
constexpr char farAddress[] = "203.0.113.7";
constexpr char blockedHost[] = "blocked.zoradur.test";

// The malware list's publisher on the far machine: answers every request over TLS with the
// list, under a certificate for the far address that only this process trusts.
QUrl view(const QString &name)
{
    return QUrl(u"qrc:/qt/qml/Zoradur/Protection/"_s + name + u".qml"_s);
}

class ListServer
{
public:
    // The listed host among enough others to pass the list's check of a download.
    static QByteArray list()
    {
        QByteArray text = QByteArray(blockedHost) + '\n';
        for (int i = 0; i < 1200; ++i)
            text += "filler" + QByteArray::number(i) + ".zoradur.test\n";
        return text;
    }

    explicit ListServer(int listener)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate());
        tls.setPrivateKey(QSslKey(fixture(u"protection/list-server.key"_s), QSsl::Rsa));
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server,
                         [this] { accept(); });
        m_listening = m_server.setSocketDescriptor(listener);
    }

    static QSslCertificate certificate()
    {
        return QSslCertificate(fixture(u"protection/list-server.crt"_s));
    }

    bool isListening() const { return m_listening; }
    int requests = 0;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                ++requests;
                const QByteArray body = list();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                              + body);
                socket->disconnectFromHost();
            });
        }
    }

    QSslServer m_server;
    bool m_listening = false;
};

// The real fetch, with the far machine standing in for the malware list's publisher (the name
// lookup the namespace lacks); the other lists are not reachable here.
class FarPublisherFetch final : public HttpFetch
{
public:
    explicit FarPublisherFetch(QUrl far)
        : m_far(std::move(far))
    { }

    std::variant<HttpResponse, HttpFetchError> get(const HttpRequest &request) override
    {
        if (request.url != malwareList().url)
            return HttpFetchError{HttpFetchError::Kind::failed, u"unreachable here"_s};
        HttpRequest toTheFarMachine = request;
        toTheFarMachine.url = m_far;
        return m_fetch.get(toTheFarMachine);
    }

    // Lists are only ever fetched.
    std::variant<HttpResponse, HttpFetchError> post(const HttpRequest &,
                                                    const QByteArray &) override
    {
        return HttpFetchError{HttpFetchError::Kind::failed, u"unreachable here"_s};
    }

    static const ProtectionList &malwareList()
    {
        const QList<ProtectionList> &threats = ProtectionLists::threats();
        return *std::find_if(threats.begin(), threats.end(), [](const ProtectionList &list) {
            return list.category == ProtectionCategory::malware;
        });
    }

private:
    QUrl m_far;
    NetworkHttpFetch m_fetch;
};

class ProtectionEndToEnd : public AppOverFilter
{
protected:
    void SetUp() override
    {
        // The filter dates its events by the real clock, and the views count today's blocks.
        clock.set(m_systemClock.now());
        AppOverFilter::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString far = QString::fromLatin1(farAddress);
        ASSERT_EQ(m_peer->ip({u"addr"_s, u"add"_s, far + u"/32"_s, u"dev"_s, u"zoradur1"_s}),
                  u""_s);
        ASSERT_EQ(m_namespace->ip({u"route"_s, u"add"_s, far + u"/32"_s, u"dev"_s, u"zoradur0"_s}),
                  u""_s);
        const int listListener = m_peer->listenTcp(m_listPort);
        ASSERT_GE(listListener, 0);
        m_listServer = std::make_unique<ListServer>(listListener);
        ASSERT_TRUE(m_listServer->isListening());

        // Only the list's own certificate is trusted beyond the system's, for this run.
        m_tls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_tls;
        trusting.addCaCertificate(ListServer::certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);

        startProtection();
    }

    void TearDown() override
    {
        m_views.reset();
        m_monitor.reset();
        m_link.reset();
        m_protection.reset();
        m_listServer.reset();
        QSslConfiguration::setDefaultConfiguration(m_tls);
        AppOverFilter::TearDown();
    }

    // The Protection services as the app starts them, over the app's filter controller.
    void startProtection()
    {
        m_protection = std::make_unique<ProtectionStore>(
            ProtectionUpdater(folder.file(u"Protection"_s),
                              std::make_shared<FarPublisherFetch>(listAddress())),
            m_defaults, m_systemClock);
        m_link = std::make_unique<ApprovalCenterProtectionLink>(m_center);
        ProtectionMonitor::Hooks hooks;
        hooks.filterOn = [this] {
            return m_controller->isActive();
        };
        hooks.preferences = [this] {
            return std::optional(m_store->preferences());
        };
        hooks.applySettings = [this](const ProtectionSettings &s) {
            m_controller->setProtection(s);
        };
        hooks.events = [this] {
            return m_controller->eventJournal().events();
        };
        m_monitor = std::make_unique<ProtectionMonitor>(*m_protection, m_notifier, m_systemClock,
                                                        std::move(hooks), m_link.get());
        FilterEventJournal &journal = m_controller->eventJournal();
        QObject::connect(
            &journal, &FilterEventJournal::eventsChanged, m_monitor.get(),
            [this, &journal] { m_monitor->ingest(journal.events(), m_systemClock.now()); });
        m_monitor->start();
        m_views = std::make_unique<ProtectionViewServices>(ProtectionViewServices::Dependencies{
            .clock = m_systemClock,
            .navigation = m_navigation,
            .pasteboard = m_pasteboard,
            .traffic = m_store.get(),
            .filter = m_controller.get(),
        });
        m_views->setMonitor(m_monitor.get());
    }

    QUrl listAddress() const
    {
        return QUrl(u"https://"_s + QLatin1String(farAddress) + u':' + QString::number(m_listPort)
                    + u"/urlhaus-filter-domains.txt"_s);
    }

    // The Protection options the filter now enforces.
    ProtectionSettings filterProtection() const
    {
        return ProtectionSettings::fromConfiguration(m_configuration->vendorConfiguration()
                                                         .value_or(QVariantMap())
                                                         .value(u"protection"_s)
                                                         .toMap());
    }

    bool filterConfirmed() const
    {
        const std::shared_ptr<const ProtectionIndex> index = m_protection->index();
        return index && m_monitor->deliveredDigest() == index->digest()
            && filterProtection().digest == index->digest() && filterProtection().threats;
    }

    // curl asking the far machine for the listed host by name: the page, or why not.
    struct Fetch
    {
        int exitCode = -1;
        QByteArray page;
    };
    Fetch fetchListedHost(const QString &curl)
    {
        const QString host = QString::fromLatin1(blockedHost);
        const QString port = QString::number(m_port);
        QProcess fetch;
        fetch.start(curl,
                    {u"-sS"_s, u"-m"_s, u"8"_s, u"--resolve"_s,
                     host + u':' + port + u':' + QLatin1String(farAddress),
                     u"http://"_s + host + u':' + port + u'/'});
        spinUntil([&] { return fetch.state() == QProcess::NotRunning; }, 15s);
        return {fetch.exitStatus() == QProcess::NormalExit ? fetch.exitCode() : -1,
                fetch.readAllStandardOutput()};
    }

    std::optional<FilterEvent> protectionBlock() const
    {
        for (const FilterEvent &event : m_controller->eventJournal().events()) {
            if (event.protection)
                return event;
        }
        return std::nullopt;
    }

    quint16 m_listPort = 0;
    std::unique_ptr<ListServer> m_listServer;
    QSslConfiguration m_tls;
    FakeNotifier m_notifier;
    std::unique_ptr<ProtectionStore> m_protection;
    std::unique_ptr<ProtectionFilterLink> m_link;
    std::unique_ptr<ProtectionMonitor> m_monitor;
    std::unique_ptr<ProtectionViewServices> m_views;
};

TEST_F(ProtectionEndToEnd, AListedHostIsRefusedShownAndLetThroughOnceTheSiteIsAllowed)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty())
        GTEST_SKIP() << "skipped: curl is not installed";
    const TinyHttpServer server(m_listener);

    ASSERT_TRUE(spinUntil([&] { return filterConfirmed(); }, 30s))
        << "downloads: " << m_listServer->requests
        << ", index: " << (m_protection->index() ? "built" : "none");
    EXPECT_EQ(m_listServer->requests, 1);

    // Refused on its request, by Protection, and journalled with the host.
    const Fetch refused = fetchListedHost(curl);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.page.isEmpty()) << refused.page.toStdString();
    ASSERT_TRUE(spinUntil([&] { return protectionBlock().has_value(); }, 10s))
        << "polled every 2 s";
    const FilterEvent block = *protectionBlock();
    const ProtectionDetail detail = *block.protection;
    EXPECT_EQ(block.app, u"process:curl"_s);
    EXPECT_EQ(detail.host, QString::fromLatin1(blockedHost));
    EXPECT_EQ(detail.kind, ProtectionDetail::Kind::malware);
    EXPECT_EQ(detail.list, FarPublisherFetch::malwareList().name);
    EXPECT_FALSE(canAllowForAnHour(block)) << "no hour's allowance past a Protection list";

    // The popover as the person sees it: the footer counts the block, the Protection line names
    // it (as the notice does), and the recent blocks leave it out, as nothing there can allow it.
    ASSERT_TRUE(spinUntil([&] { return m_monitor->recent().size() == 1; }, 10s));
    ASSERT_EQ(m_notifier.posted.size(), 1);
    const QVariantMap popoverInputs{{u"services"_s, QVariant::fromValue(m_views.get())},
                                    {u"filtering"_s, QVariant::fromValue(m_controller.get())},
                                    {u"store"_s, QVariant::fromValue(m_store.get())}};
    QQuickItem *button = m_harness.load(view(u"RecentBlocksButton"_s), {}, popoverInputs);
    ASSERT_NE(button, nullptr) << m_harness.warnings().join(u'\n').toStdString();
    EXPECT_EQ(button->property("text").toString(), u"· 1 blocked today"_s);
    ASSERT_NE(m_harness.load(view(u"ProtectionMenuLine"_s), QSize(360, 44),
                             {{u"services"_s, QVariant::fromValue(m_views.get())}}),
              nullptr);
    EXPECT_TRUE(m_harness.texts().contains(u"Blocked curl → "_s + QLatin1String(blockedHost)))
        << m_harness.texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(m_harness.accessibleNames().contains(m_notifier.posted.first().title))
        << m_harness.accessibleNames().join(u" | "_s).toStdString();
    ASSERT_NE(m_harness.load(view(u"RecentBlocksPopover"_s), {}, popoverInputs), nullptr);
    EXPECT_TRUE(m_harness.texts().contains(
        u"Zoradur blocked nothing in the last 30 minutes, so it isn’t the cause."_s));
    EXPECT_FALSE(m_harness.texts().contains(u"Allow for 1 hour"_s));

    // The reason cell of the block, and its "Allow site".
    QQuickItem *cell = m_harness.load(view(u"ProtectionReasonCell"_s), QSize(360, 28),
                                      {{u"services"_s, QVariant::fromValue(m_views.get())},
                                       {u"kind"_s, int(detail.kind)},
                                       {u"list"_s, detail.list},
                                       {u"host"_s, detail.host}});
    ASSERT_NE(cell, nullptr);
    for (const QString &text : {u"malware"_s, detail.list}) {
        EXPECT_TRUE(m_harness.texts().contains(text))
            << m_harness.texts().join(u" | "_s).toStdString();
    }
    ASSERT_TRUE(click(m_harness.window(), u"Allow site"_s));
    EXPECT_EQ(m_store->preferences().allowedSites.value_or(QStringList()),
              QStringList{QString::fromLatin1(blockedHost)});

    // The filter has the allowed site: a new connection fetches its page.
    ASSERT_TRUE(spinUntil(
        [&] { return filterProtection().allowed.contains(QLatin1String(blockedHost)); }, 15s));
    const Fetch allowed = fetchListedHost(curl);
    EXPECT_EQ(allowed.exitCode, 0);
    EXPECT_EQ(allowed.page, QByteArray(TinyHttpServer::page));
    EXPECT_TRUE(m_harness.warnings().isEmpty()) << m_harness.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace zoradur::test
