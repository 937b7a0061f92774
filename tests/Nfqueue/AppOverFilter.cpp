#include "AppOverFilter.h"

#include "LoopbackSockets.h"

#include "Ipc/SocketFolder.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace zoradur::test {

TinyHttpServer::TinyHttpServer(int listener)
    : m_thread([this, listener] { serve(listener); })
{ }

TinyHttpServer::~TinyHttpServer()
{
    m_stopping = true;
    m_thread.join();
}

void TinyHttpServer::serve(int listener)
{
    while (!m_stopping) {
        const int client = Sockets::acceptWithin(listener, 100);
        if (client < 0)
            continue;
        QByteArray request;
        int error = 0;
        while (!request.contains("\r\n\r\n")) {
            const std::optional<QByteArray> bytes = Sockets::receiveWithin(client, 2000, error);
            if (!bytes)
                break;
            request += *bytes;
        }
        const QByteArray body(page);
        Sockets::sendAll(client,
                         "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\n\r\n" + body);
        Sockets::closeSocket(client);
    }
}

void AppOverFilter::SetUp()
{
    // The destination is another machine's, as a real one would be: a peer namespace
    // joined by a veth pair. (A listener of the test's own would add the connection's
    // incoming end, which no program holds until it is accepted.)
    QString whyNot;
    m_namespace = NetworkNamespace::enter(whyNot);
    if (m_namespace)
        m_peer = m_namespace->linkPeer(whyNot);
    if (!m_peer)
        GTEST_SKIP() << "skipped: " << qPrintable(whyNot);
    m_listener = m_peer->listenTcp(m_port);
    ASSERT_GE(m_listener, 0);
    for (const QString &path : {runtime(), m_filterFolder.file(u"state"_s)})
        ASSERT_TRUE(SocketFolder::prepare(path, SocketFolder::Access::Private).ok());

    // The filter, reading the policy the app saves with it.
    m_configuration = std::make_unique<FilterConfigurationStore>(m_filterFolder.file(u"state"_s));
    m_source = std::make_unique<NfqueueFlowSource>(m_processes, m_systemClock,
                                                   NfqueueFlowSource::Options{});
    m_provider = std::make_unique<FilterDataProvider>(
        *m_source,
        FilterPlatform{m_systemClock, boot, m_currentRoute, m_kinds, m_routes, m_processes,
                       m_signing, bundles},
        [this] { return m_configuration->vendorConfiguration(); },
        m_filterFolder.file(u"state/protection.index"_s), false);
    std::optional<QString> error;
    m_provider->start([&error](const std::optional<QString> &e) { error = e; });
    if (error)
        GTEST_SKIP() << "skipped: netfilter's queue is not usable here: " << qPrintable(*error);
    m_service = std::make_unique<FilterEventService>(m_provider->eventServer(), *m_configuration,
                                                     m_socketCounters, m_systemClock,
                                                     PeerRequirement::sameUser());
    ASSERT_TRUE(m_service->listen(SocketFolder::socketPath(runtime(), u"co.orvel.zoradur.filter"_s),
                                  SocketFolder::Access::Private));

    startTheApp();
}

void AppOverFilter::TearDown()
{
    m_view.reset();
    m_window.reset();
    m_presenter.reset();
    m_context.reset();
    m_decider.reset();
    m_controller.reset();
    m_service.reset();
    if (m_source)
        m_source->stop();
    m_provider.reset();
    m_source.reset();
    Sockets::closeSocket(m_listener);
    m_peer.reset();
    m_namespace.reset();
}

QString AppOverFilter::runtime() const
{
    return m_filterFolder.file(u"run"_s);
}

void AppOverFilter::startTheApp()
{
    m_store->modifyPreferences([](SavedPreferences &p) {
        p.profile = NetworkProfile::work;
        p.setNewAppMode(p.profile.rawValue, NewAppPolicy::Mode::allow);
    });
    m_controller = std::make_unique<FilterController>(FilterController::Dependencies{
        .clock = clock,
        .preferences = m_filterPreferences,
        .extensions = m_extensions,
        .approvals = m_center,
        .service = m_names,
        .boot = boot,
        .processes = processes,
        .client = &m_client,
        .folder = folder.path(),
    });
    using Kind = FakeSystemExtensions::Kind;
    ASSERT_TRUE(spinUntil([&] { return m_extensions.count(Kind::properties) == 1; }));
    m_extensions.answerProperties(m_extensions.last(Kind::properties),
                                  {{u"co.orvel.zoradur.filter"_s, u"2"_s, true}});
    m_controller->activate({m_store->preferences(), false, {}, false});
    m_extensions.finish(m_extensions.last(Kind::activation));
    ASSERT_TRUE(spinUntil([&] { return !m_controller->busy(); }, 10s));
    ASSERT_TRUE(m_controller->isActive()) << m_controller->failureText().toStdString();
    m_controller->startPolling(*m_store);

    m_decider = std::make_unique<ApprovalAutoDecider>(ApprovalAutoDecider::Dependencies{
        .approvals = m_center,
        .defaults = m_defaults,
        .keychain = m_keychain,
        .service = m_decisions,
        .explainer = m_explainer,
        .bundles = bundles,
        .clock = clock,
        .naming = &ApprovalContext::appName,
    });
    m_context = std::make_unique<ApprovalContext>(ApprovalContext::Parts{
        .store = *m_store,
        .filter = *m_controller,
        .approvals = m_center,
        .newApps = m_review,
        .decider = *m_decider,
        .explainer = m_explainer,
        .bundles = bundles,
        .navigation = m_navigation,
        .pasteboard = m_pasteboard,
        .clock = clock,
    });
    m_presenter = std::make_unique<ApprovalPresenter>(ApprovalPresenter::Dependencies{
        .approvals = m_center,
        .decider = *m_decider,
        .store = *m_store,
        .filter = *m_controller,
        .explainer = m_explainer,
        .bundles = bundles,
        .clock = m_systemClock,
    });
}

bool AppOverFilter::filterAsksAboutNewApps() const
{
    return m_configuration->vendorConfiguration()
        .value_or(QVariantMap())
        .value(u"askNewApps"_s)
        .toBool();
}

bool AppOverFilter::click(QQuickWindow &window, const QString &name)
{
    QList<QQuickItem *> items{window.contentItem()};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem *item = items.at(i);
        if (!item->isVisible())
            continue;
        items += item->childItems();
        const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (accessible && accessible->text(QAccessible::Name) == name && item->isEnabled()) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
            return true;
        }
    }
    return false;
}

void AppOverFilter::spinFor(std::chrono::milliseconds time)
{
    spinUntil([] { return false; }, time);
}

int AppOverFilter::connectToThePeer(int timeoutMs) const
{
    return Sockets::connectErrorTo(PeerNamespace::peerIPv4, m_port, timeoutMs);
}

QString AppOverFilter::thisApp()
{
    return u"process:"_s + QFileInfo(u"/proc/self/exe"_s).symLinkTarget().section(u'/', -1);
}

} // namespace zoradur::test
