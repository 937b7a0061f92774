#include "FilterTestHost.h"

#include "FilterModel/AuditToken.h"
#include "Ipc/FilterEventProtocol.h"
#include "Ipc/IpcClient.h"
#include "Ipc/IpcFrameReader.h"
#include "Support/LoggedLines.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace P = FilterEventProtocol;

namespace {

using test::spinUntil;

QString text(const char16_t *word)
{
    return QString::fromUtf16(word);
}

IpcFrame request(const char16_t *method, QJsonObject arguments = {}, QByteArray payload = {})
{
    arguments.insert(text(P::method), text(method));
    return IpcFrame{arguments, std::move(payload)};
}

const quint32 me = quint32(::geteuid());
const QByteArray myToken = AuditToken::make(me, 20, 100, 1);

class FilterEventServiceTest : public ::testing::Test
{
protected:
    Result<IpcFrame> call(const IpcFrame &frame)
    {
        std::optional<Result<IpcFrame>> outcome;
        QObject context;
        IpcClient(host.socketPath(), test::FilterTestHost::clientRequirement())
            .call(frame, &context, [&](Result<IpcFrame> reply) { outcome.emplace(reply); });
        spinUntil([&] { return outcome.has_value(); }, 10s);
        return outcome ? *outcome : Result<IpcFrame>(Error{u"the call never ended"_s});
    }

    QJsonValue body(const IpcFrame &frame)
    {
        const QByteArray bytes = call(frame).value().payload;
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }

    QJsonValue value(const IpcFrame &frame)
    {
        const Result<IpcFrame> reply = call(frame);
        return reply ? reply->header.value(text(P::value)) : QJsonValue();
    }

    PendingApproval hold(int flowTag, bool consultRecent = true)
    {
        PendingApproval approval;
        approval.app = u"com.example.app"_s;
        approval.process = u"app"_s;
        approval.uid = me;
        approval.first = approval.last = host.clock.now();
        approval.approvalID = QUuid::createUuid();
        auto flow = std::make_shared<SocketFlow>();
        flow->socketProtocol = flowTag;
        EXPECT_TRUE(host.server->approvals.hold(flow, approval, consultRecent));
        return approval;
    }

    test::FilterTestHost host;
};

} // namespace

TEST_F(FilterEventServiceTest, ServesTheCallersOwnEventsNamesAndDelegations)
{
    const FilterEvent mine{QUuid::createUuid(), Date::fromSecondsSinceReference(12.5), u"app"_s,
                           u"h:443"_s, u"outgoing"_s, u"App rule"_s, {}, {}, {}};
    host.server->recordEvent(mine, myToken);
    host.server->recordEvent(mine, AuditToken::make(me + 1, 20, 1, 1));
    host.server->recordHostname(u"example.com"_s, u"192.0.2.1"_s, myToken);
    host.server->recordDelegation(u"svc"_s, u"app"_s, true, myToken);

    const QJsonArray events = body(request(P::recentEvents)).toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_DOUBLE_EQ(events.at(0)[u"date"_s].toDouble(), 12.5);
    EXPECT_EQ(body(request(P::hostnames)).toObject(),
              (QJsonObject{{u"192.0.2.1"_s, u"example.com"_s}}));
    const QJsonArray delegated = body(request(P::delegatedFlows)).toArray();
    ASSERT_EQ(delegated.size(), 1);
    EXPECT_TRUE(delegated.at(0)[u"last"_s].toString().endsWith(u"Z"_s));
    EXPECT_FALSE(delegated.at(0)[u"last"_s].toString().contains(u'.'));
}

TEST_F(FilterEventServiceTest, ListsAndAnswersApprovalsWithinTheSizeLimit)
{
    EXPECT_FALSE(host.server->approvals.isWatched(me));
    const PendingApproval approval = hold(1);
    const QJsonArray pending = body(request(P::pendingApprovals)).toArray();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_TRUE(host.server->approvals.isWatched(me));

    QByteArray answer = json::encodeBytes(ApprovalAnswer::to(approval, true, std::nullopt)).value();
    QByteArray tooLong = answer + QByteArray(P::answerLimit + 1 - answer.size(), ' ');
    EXPECT_EQ(value(request(P::decideApproval, {}, tooLong)), false);
    EXPECT_EQ(value(request(P::decideApproval, {}, "{\"app\": 1}")), false);
    QByteArray exactly = answer + QByteArray(P::answerLimit - answer.size(), ' ');
    EXPECT_EQ(value(request(P::decideApproval, {}, exactly)), true);
    EXPECT_EQ(value(request(P::decideApproval, {}, answer)), false) << "nothing is queued now";

    hold(2, false);
    EXPECT_EQ(value(request(P::decide, {{text(P::app), u"com.example.app"_s},
                                        {text(P::allowed), false}})),
              true);
}

TEST_F(FilterEventServiceTest, ConnectionLogSnapshotsRecordAndDrainHits)
{
    host.server->log.countHit(me, u"blocked:example.com"_s);
    const QJsonObject first =
        body(request(P::connectionLog, {{text(P::record), true}, {text(P::browsers), false}}))
            .toObject();
    EXPECT_EQ(first[u"hits"_s].toObject(), (QJsonObject{{u"blocked:example.com"_s, 1}}));
    EXPECT_TRUE(first[u"since"_s].isString());
    const QJsonObject second =
        body(request(P::connectionLog, {{text(P::record), false}})).toObject();
    EXPECT_EQ(second.keys(), (QStringList{u"entries"_s, u"hits"_s}));
    EXPECT_TRUE(second[u"hits"_s].toObject().isEmpty());
}

TEST_F(FilterEventServiceTest, ProtectionMethodsAnswerThroughTheHolder)
{
    EXPECT_EQ(value(request(P::protectionDigest)), u""_s);
    EXPECT_EQ(value(request(P::installProtection, {}, "not an index")), false);
    QByteArray installed;
    host.server->setProtection({[] { return u"digest"_s; },
                                [&](QByteArrayView data) {
                                    installed = data.toByteArray();
                                    return true;
                                }});
    EXPECT_EQ(value(request(P::protectionDigest)), u"digest"_s);
    EXPECT_EQ(value(request(P::installProtection, {}, "index")), true);
    EXPECT_EQ(installed, "index");
}

TEST_F(FilterEventServiceTest, AnswersARequestOverItsMethodsLimitBeforeReadingIt)
{
    using Answer = std::optional<QJsonObject>;
    const QJsonObject no{{text(P::value), false}};
    const QJsonObject tooLarge{{text(P::value), false},
                               {text(P::error), u"The filter configuration is too large."_s}};
    const struct
    {
        const char *name;
        IpcFrame request;
        qsizetype announced;
        Answer answer;
    } rows[] = {
        {"index", request(P::installProtection), P::protectionIndexLimit + 1, no},
        {"approval answer", request(P::decideApproval), P::answerLimit + 1, no},
        {"largest length", request(P::decideApproval), 0xffffffff, no},
        {"configuration", request(P::saveConfiguration, {{text(P::enabled), true}}),
         P::configurationLimit + 1, tooLarge},
        {"whole-app answer",
         request(P::decide, {{text(P::app), u"app"_s}, {text(P::allowed), true}}), 1, no},
        {"question", request(P::recentEvents), 1, std::nullopt},
        {"configuration load", request(P::loadConfiguration), 1, std::nullopt},
        {"socket counters", request(P::socketTraffic), 1, std::nullopt},
        {"unknown method", request(u"shutdown"), 1, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The payload is announced and never sent: an answer, or the end of the call, must
        // come before the read time-out that waiting for it would run into.
        QLocalSocket socket;
        socket.connectToServer(host.socketPath());
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
        const QByteArray header = QJsonDocument(row.request.header).toJson(QJsonDocument::Compact);
        QByteArray prefix(IpcFrame::prefixSize, Qt::Uninitialized);
        qToBigEndian(quint32(header.size()), prefix.data());
        qToBigEndian(quint32(row.announced), prefix.data() + 4);
        socket.write(prefix + header);
        IpcFrameReader reply(IpcFrameLimits{});
        ASSERT_TRUE(spinUntil(
            [&] {
                reply.feed(socket.readAll());
                return reply.status() != IpcFrameReader::Status::NeedMore
                    || socket.state() == QLocalSocket::UnconnectedState;
            },
            3s));
        reply.feed(socket.readAll());
        if (row.answer) {
            ASSERT_EQ(reply.status(), IpcFrameReader::Status::Complete);
            EXPECT_EQ(reply.frame().header, *row.answer);
        } else {
            EXPECT_NE(reply.status(), IpcFrameReader::Status::Complete);
        }
        EXPECT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }
}

TEST_F(FilterEventServiceTest, TakesAnIndexOfExactlyTheLimit)
{
    qsizetype installed = 0;
    host.server->setProtection({[] { return QString(); },
                                [&](QByteArrayView data) {
                                    installed = data.size();
                                    return true;
                                }});
    EXPECT_EQ(value(request(P::installProtection, {}, QByteArray(P::protectionIndexLimit, 'x'))),
              true);
    EXPECT_EQ(installed, P::protectionIndexLimit);
}

TEST_F(FilterEventServiceTest, StoresTheConfigurationAndKeepsTheLastGoodOne)
{
    const QJsonObject policy{{u"profile"_s, u"Work"_s}};
    EXPECT_EQ(call(request(P::loadConfiguration))->header[text(P::exists)], false);
    EXPECT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), true}},
                            QJsonDocument(policy).toJson())),
              true);
    EXPECT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), true}}, "[1, 2]")), false);
    const IpcFrame loaded = call(request(P::loadConfiguration)).value();
    EXPECT_EQ(loaded.header[text(P::enabled)], true);
    EXPECT_EQ(QJsonDocument::fromJson(loaded.payload).object(), policy);
    EXPECT_EQ(host.configuration->vendorConfiguration()->value(u"profile"_s), u"Work"_s);

    FilterConfigurationStore reread(host.folder.file(u"state"_s));
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.stored(), (FilterConfigurationStore::Stored{true, policy}));

    EXPECT_EQ(value(request(P::removeConfiguration)), true);
    EXPECT_FALSE(host.configuration->vendorConfiguration());
    EXPECT_FALSE(host.folder.exists(u"state/filter-configuration.json"_s));
}

TEST_F(FilterEventServiceTest, HandsEachUserTheCountersOfTheirOwnSocketsOnly)
{
    const auto socketOf = [](quint64 cookie, quint32 uid) {
        SocketTraffic socket;
        socket.cookie = cookie;
        socket.uid = uid;
        socket.family = AF_INET;
        socket.protocol = IPPROTO_UDP;
        socket.received = cookie * 1000;
        return socket;
    };
    host.socketCounters.sockets = {socketOf(1, 1000), socketOf(2, 1001), socketOf(3, 0),
                                   socketOf(4, 1000)};
    const auto cookiesFor = [&](quint32 uid) {
        const std::optional<IpcFrame> reply =
            host.service->answer(request(P::socketTraffic), PeerCredentials{4242, uid, uid});
        EXPECT_TRUE(reply && reply->header.value(text(P::value)) == true);
        QList<quint64> cookies;
        const std::optional<SocketTrafficChanges> changes =
            SocketTrafficChanges::decode(reply ? reply->payload : QByteArray());
        for (const SocketTraffic &socket : changes ? changes->sockets : QList<SocketTraffic>())
            cookies.append(socket.cookie);
        return cookies;
    };
    EXPECT_EQ(cookiesFor(1000), (QList<quint64>{1, 4}));
    EXPECT_EQ(cookiesFor(1002), QList<quint64>());
    EXPECT_EQ(cookiesFor(0), (QList<quint64>{1, 2, 3, 4}));
    // So are the sockets no longer counted.
    host.socketCounters.whole = false;
    host.socketCounters.gone = {{5, 1001}, {6, 1000}};
    const std::optional<IpcFrame> changed =
        host.service->answer(request(P::socketTraffic), PeerCredentials{4242, 1000, 1000});
    ASSERT_TRUE(changed);
    const std::optional<SocketTrafficChanges> mine = SocketTrafficChanges::decode(changed->payload);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->whole);
    EXPECT_EQ(mine->gone, (QList<SocketTrafficChanges::Gone>{{6, 0}}));

    // Over the socket, the caller is who the kernel says, and stands where it says.
    const Result<IpcFrame> reply = call(
        request(P::socketTraffic, {{text(P::run), 7}, {text(P::look), qint64(1) << 40}}));
    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(host.socketCounters.lastAskedSince, (SocketTrafficMark{7, quint64(1) << 40}));
    const std::optional<SocketTrafficChanges> told = SocketTrafficChanges::decode(reply->payload);
    ASSERT_TRUE(told);
    QList<quint64> overTheSocket;
    for (const SocketTraffic &socket : told->sockets)
        overTheSocket.append(socket.cookie);
    EXPECT_EQ(overTheSocket, cookiesFor(me));
    // A mark that is not one stands nowhere.
    for (const QJsonValue &wrong : {QJsonValue(-1), QJsonValue(1.5), QJsonValue(u"3"_s)}) {
        ASSERT_TRUE(call(request(P::socketTraffic, {{text(P::run), wrong}, {text(P::look), 2}})));
        EXPECT_EQ(host.socketCounters.lastAskedSince, (SocketTrafficMark{0, 2}));
    }

    host.socketCounters.failure = u"The kernel refused the byte counter: Operation not permitted."_s;
    EXPECT_EQ(call(request(P::socketTraffic))->header,
              (QJsonObject{{text(P::value), false}, {text(P::error), *host.socketCounters.failure}}));
}

TEST_F(FilterEventServiceTest, ClosesAnUnknownMethodUnanswered)
{
    EXPECT_FALSE(call(request(u"shutdown")));
}

TEST(FilterEventServiceAccess, RefusesACallerOfAnotherUser)
{
    PeerRequirement someoneElse;
    someoneElse.uid = me + 1;
    test::FilterTestHost host(someoneElse);
    host.server->recordEvent(FilterEvent{}, myToken);
    std::optional<Result<IpcFrame>> outcome;
    QObject context;
    IpcClient(host.socketPath(), test::FilterTestHost::clientRequirement())
        .call(request(P::recentEvents), &context,
              [&](Result<IpcFrame> reply) { outcome.emplace(reply); });
    ASSERT_TRUE(spinUntil([&] { return outcome.has_value(); }, 10s));
    EXPECT_FALSE(*outcome);
}

TEST_F(FilterEventServiceTest, LogsTheLeftOutDestinationRulesOnceWhenAConfigurationComesIntoForce)
{
    const QJsonObject readable{{u"id"_s, u"6A1C3E5F-0000-4000-8000-000000000001"_s},
                               {u"app"_s, u"process:curl"_s},
                               {u"host"_s, u"example.org"_s},
                               {u"port"_s, QString()},
                               {u"direction"_s, u"any"_s},
                               {u"allowed"_s, false},
                               {u"profile"_s, u"Work"_s}};
    QJsonObject withoutPort = readable;
    withoutPort.remove(u"port"_s);
    const auto base64 = [](const QJsonArray &list) {
        return QString::fromLatin1(QJsonDocument(list).toJson(QJsonDocument::Compact).toBase64());
    };
    const QString rules = base64(QJsonArray{readable, withoutPort});
    // The profile in force stands among the network policies too, with the same rules: they
    // are told once.
    const QJsonObject policy{
        {u"enabled"_s, true},
        {u"connectionRules"_s, rules},
        {u"networkPolicies"_s,
         QJsonObject{
             {u"Home"_s, QJsonObject{{u"connectionRules"_s, u"not Base64!"_s}}},
             {u"Work"_s, QJsonObject{{u"connectionRules"_s, rules}}},
             {u"Cafe"_s,
              QJsonObject{{u"connectionRules"_s, base64(QJsonArray{withoutPort, readable})}}}}}};
    const QByteArray saved = QJsonDocument(policy).toJson();

    test::LoggedLines warnings("zoradur.filter.configuration");
    ASSERT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), true}}, saved)), true);
    ASSERT_EQ(warnings.lines().size(), 3) << warnings.lines().join(u'\n').toStdString();
    EXPECT_TRUE(warnings.lines().at(0).startsWith(u"The policy in force: Destination rule 2 "_s));
    EXPECT_EQ(warnings.lines().filter(u"“Cafe”: Destination rule 1 "_s).size(), 1);
    EXPECT_EQ(warnings.lines().filter(u"“Home”: The destination rules are not Base64"_s).size(), 1);

    // Flows judged by it say nothing more.
    host.signing.setIdentity(myToken, CodeIdentity{u"process:curl"_s, u"curl"_s, std::nullopt});
    auto flow = std::make_shared<SocketFlow>();
    flow->identifier = QUuid::createUuid();
    flow->socketProtocol = 6;
    flow->remoteEndpoint =
        SocketFlow::RemoteEndpoint{SocketFlow::RemoteEndpoint::Kind::hostPort, u"192.0.2.7"_s, 80};
    flow->sourceAppAuditToken = myToken;
    for (int repeat = 0; repeat < 3; ++repeat)
        (void)host.source.newFlow(flow);
    EXPECT_EQ(warnings.lines().size(), 3);

    // A configuration that is off is not in force; the filter's next start puts the stored
    // one in force again.
    ASSERT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), false}}, saved)), true);
    EXPECT_EQ(warnings.lines().size(), 3);
    ASSERT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), true}}, saved)), true);
    EXPECT_EQ(warnings.lines().size(), 6);
    FilterConfigurationStore restarted(host.folder.file(u"state"_s));
    ASSERT_TRUE(restarted.load());
    EXPECT_EQ(warnings.lines().size(), 9);
}

TEST(FilterConfigurationStore, SetsAsideAFileItCannotReadAndRefusesAnOpenFolder)
{
    test::TemporaryFolder folder;
    ASSERT_TRUE(SocketFolder::prepare(folder.file(u"state"_s), SocketFolder::Access::Private));
    folder.write(u"state/filter-configuration.json"_s, "{broken");
    FilterConfigurationStore store(folder.file(u"state"_s));
    {
        test::LoggedLines warnings("zoradur.filter.configuration");
        EXPECT_FALSE(store.load());
        // The log says what went where, and why.
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(warnings.lines().at(0).contains(
            folder.file(u"state/filter-configuration.json.corrupt"_s)));
        EXPECT_TRUE(warnings.lines().at(0).contains(u"does not decode (not JSON: "_s));
    }
    EXPECT_FALSE(store.stored());
    EXPECT_TRUE(folder.exists(u"state/filter-configuration.json.corrupt"_s));

    ASSERT_TRUE(QFile::setPermissions(folder.file(u"state"_s),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::WriteOther
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.save(true, "{}"));
}

TEST_F(FilterEventServiceTest, AFlowBlockedByTheSavedPolicyReachesTheAppOverTheSocket)
{
    const QJsonObject policy{{u"enabled"_s, true},
                             {u"profile"_s, u"Work"_s},
                             {u"defaultAllow"_s, true},
                             {u"rules"_s, QJsonObject{{u"process:curl"_s, false}}}};
    ASSERT_EQ(value(request(P::saveConfiguration, {{text(P::enabled), true}},
                            QJsonDocument(policy).toJson())),
              true);
    host.signing.setIdentity(myToken, CodeIdentity{u"process:curl"_s, u"curl"_s, std::nullopt});
    auto flow = std::make_shared<SocketFlow>();
    flow->identifier = QUuid::createUuid();
    flow->socketProtocol = 6;
    flow->remoteEndpoint = SocketFlow::RemoteEndpoint{SocketFlow::RemoteEndpoint::Kind::hostPort,
                                                      u"192.0.2.7"_s, 80};
    flow->sourceAppAuditToken = myToken;
    EXPECT_EQ(host.source.newFlow(flow), NewFlowVerdict::drop());

    const QJsonArray events = body(request(P::recentEvents)).toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0)[u"app"_s].toString(), u"process:curl"_s);
    EXPECT_EQ(events.at(0)[u"endpoint"_s].toString(), u"192.0.2.7:80"_s);
    EXPECT_EQ(events.at(0)[u"id"_s].toString(),
              flow->identifier.toString(QUuid::WithoutBraces).toUpper());
}
