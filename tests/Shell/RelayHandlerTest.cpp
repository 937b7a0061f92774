// The app's answers to relayed commands: approval decisions (an allow only asks the person),
// lid-closed holds through the keep-awake seam, the status snapshot and the hotspot names.

#include "Approvals/ApprovalCenter.h"
#include "Diagnostics/StoreRig.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Shell/HotspotNames.h"
#include "Shell/RelayDecision.h"
#include "Shell/RelayKeepAwake.h"
#include "Shell/RelayLidHold.h"
#include "Shell/RelayStatus.h"
#include "Shell/RelayedCommandHandler.h"

#include "FakeBootSession.h"
#include "FakeFilterApprovals.h"
#include "FakeFilterPreferences.h"
#include "FakeSystemExtensions.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Traffic/TrafficStoreFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur::test;

namespace zoradur {
namespace {

// The session store's side of keep-awake: holds are granted by the store's own rule.
class FakeSessions final : public RelaySessions
{
public:
    std::optional<QString> modeDescription() const override { return mode; }
    bool awakeByPower() const override { return false; }
    QStringList agentSessionTitles() const override { return agents; }
    bool allowLidClosed() const override { return allowed; }
    std::optional<LidLease> addLidOwner(qint32 owner, Date until, const QString &reason,
                                    Date now) override
    {
        if (owner <= 0 || !allowed || !(until > now))
            return std::nullopt;
        holders.append(owner);
        return LidLease{until, reason, 20, false};
    }
    void removeLidOwner(qint32 owner, Date) override { released.append(owner); }
    bool awakeOnPower() const override { return onPower; }
    bool keepDisplayOn() const override { return display; }
    void setAwakeOnPower(bool on) override { onPower = on; }
    void setKeepDisplayOn(bool on) override { display = on; }
    void handleAgentEvent(const AgentEvent &event) override { events.append(event); }
    Result<QString> startHold(const AwakeRelayRequest &request, Date) override
    {
        holds.append(request);
        if (std::holds_alternative<AwakeRelayRequest::WhileFrontmost>(request.form))
            return Result<QString>::failure(u"Maps isn’t open."_s);
        return u"Until downloads finish"_s;
    }

    bool onPower = false;
    QList<AwakeRelayRequest> holds;
    bool display = true;
    QList<AgentEvent> events;
    bool allowed = true;
    std::optional<QString> mode;
    QStringList agents;
    QList<qint32> holders;
    QList<qint32> released;
};

class FakeLidHelper final : public RelayLidHelper
{
public:
    void refresh() override { ++refreshes; }
    Registration status() const override { return registration; }
    void syncAndWait(QObject *context, std::function<void()> done) override
    {
        ++syncs;
        QTimer::singleShot(0, context, std::move(done));
    }
    std::optional<LidHoldStatus> held() const override { return holds; }
    std::optional<QString> refusalText() const override { return refusal; }
    std::optional<QString> error() const override { return failure; }

    Registration registration = Registration::enabled;
    std::optional<LidHoldStatus> holds;
    std::optional<QString> refusal;
    std::optional<QString> failure;
    int refreshes = 0;
    int syncs = 0;
};

class RelayHandlerTest : public TrafficStoreFixture
{
protected:
    // Gives the answer of one request once it came.
    template<typename Start>
    std::optional<QByteArray> answerOf(Start start)
    {
        bool answered = false;
        std::optional<QByteArray> answer;
        start([&](std::optional<QByteArray> bytes) {
            answer = std::move(bytes);
            answered = true;
        });
        EXPECT_TRUE(spinUntil([&] { return answered; }));
        return answer;
    }

    std::optional<QByteArray> decide(const QString &text)
    {
        return answerOf([&](RelayDecision::Reply reply) {
            RelayDecision::answer(text, store.get(), controller.get(), &center, &context,
                                  std::move(reply));
        });
    }

    std::optional<QByteArray> lid(const QString &text)
    {
        return answerOf([&](RelayLidHold::Reply reply) {
            RelayLidHold::answer(text, &sessions, &helper, clock, &context, std::move(reply));
        });
    }

    static PendingApproval waiting(const QString &app, std::optional<QString> site = std::nullopt)
    {
        PendingApproval approval;
        approval.app = app;
        approval.process = app;
        approval.site = std::move(site);
        approval.approvalID = QUuid::createUuid();
        return approval;
    }

    std::unique_ptr<TrafficStore> store = makeStore();
    FakeFilterPreferences filterPreferences;
    FakeSystemExtensions extensions;
    FakeFilterApprovals filterApprovals;
    FilterService names;
    FakeBootSession boot;
    std::unique_ptr<FilterController> controller =
        std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = filterPreferences,
            .extensions = extensions,
            .approvals = filterApprovals,
            .service = names,
            .boot = boot,
            .processes = processes,
            .client = nullptr,
            .folder = folder.path(),
        });
    // No filter answers: the pending list stays what the test sets.
    FilterServiceClient deadClient{names, folder.file(u"nowhere"_s), PeerRequirement::sameUser(),
                                   std::nullopt};
    ApprovalCenter center{deadClient, clock};
    QObject context;
    FakeSessions sessions;
    FakeLidHelper helper;
};

TEST_F(RelayHandlerTest, AnAllowOnlyAsksThePersonAndABlockActsAtOnce)
{
    const PendingApproval mail = waiting(u"com.example.mail"_s);
    const PendingApproval site = waiting(u"com.example.browser"_s, u"example.com"_s);
    center.setPending({site, mail});

    EXPECT_EQ(decide(u"decide|allow|com.example.mail|hour"_s),
              QByteArray(R"({"decided":false,"confirming":true})"));
    EXPECT_EQ(center.requested(), u"com.example.mail"_s);
    EXPECT_TRUE(filterApprovals.answers.isEmpty()) << "nothing was decided";

    // The identifier in any case finds the approval; a site's question blocks its domain.
    EXPECT_EQ(decide(u"decide|block|"_s + site.approvalID->toString(QUuid::WithoutBraces).toUpper()
                     + u"|hour,nowhere"_s),
              QByteArray(R"({"decided":true})"));
    ASSERT_EQ(filterApprovals.answers.size(), 1);
    EXPECT_FALSE(filterApprovals.answers[0].allowed);
    EXPECT_EQ(filterApprovals.answers[0].scope, ApprovalAnswer::Scope::domain);

    // An app without its site first; minutes beyond a day are a day.
    FakeFilterApprovals::complete(filterApprovals.answerDone, FilterApprovals::Outcome::accepted);
    EXPECT_EQ(decide(u"decide|block|com.example.mail|5000"_s), QByteArray(R"({"decided":true})"));
    FakeFilterApprovals::complete(filterApprovals.answerDone, FilterApprovals::Outcome::accepted);
    const auto temporary = store->preferences().temporaryRules;
    ASSERT_TRUE(temporary.has_value());
    const TemporaryRule rule = temporary->value(store->preferences().profile.rawValue
                                                + u"|com.example.mail"_s);
    EXPECT_FALSE(rule.allowed);
    EXPECT_EQ(rule.expires, clock.now().addingSeconds(1440 * 60.0));

    EXPECT_EQ(decide(u"decide|block|com.example.gone|once"_s), QByteArray(R"({"decided":false})"));
    for (const QString &text : {u"decide|block|com.example.mail"_s, u"decide|maybe|x|once"_s,
                                u"decide"_s})
        EXPECT_EQ(decide(text), std::nullopt) << text.toStdString();
}

TEST_F(RelayHandlerTest, ALidHoldIsGrantedOnlyWhenEverythingAllowsIt)
{
    const qint64 inAnHour = qint64(clock.now().secondsSince1970()) + 3600;
    const QString hold = u"lid|hold|%1|42|Build"_s.arg(inAnHour);
    const auto error = [](const std::optional<QByteArray> &answer) {
        const QJsonObject object = QJsonDocument::fromJson(answer.value_or(QByteArray())).object();
        EXPECT_FALSE(object[u"holding"_s].toBool(true));
        return object[u"error"_s].toString();
    };

    sessions.allowed = false;
    helper.registration = RelayLidHelper::Registration::notFound;
    EXPECT_TRUE(error(lid(hold)).startsWith(u"Turn on “Allow running with the lid closed”"_s))
        << "the setting is named first, even without the helper";
    sessions.allowed = true;
    EXPECT_TRUE(error(lid(hold)).startsWith(u"Zoradur’s power helper isn’t installed."_s));
    helper.registration = RelayLidHelper::Registration::requiresApproval;
    EXPECT_TRUE(error(lid(hold)).startsWith(u"Approve Zoradur’s power helper"_s));
    helper.registration = RelayLidHelper::Registration::enabled;
    EXPECT_EQ(error(lid(u"lid|hold|1000|42|Build"_s)), u"That time has already passed."_s);
    EXPECT_TRUE(sessions.holders.isEmpty());

    // The helper holds nothing afterwards: the request is withdrawn and the reason told.
    helper.refusal = u"the battery is at 12%"_s;
    EXPECT_EQ(error(lid(hold)),
              u"Zoradur won’t keep the computer running with the lid closed: the battery is at 12%."_s);
    EXPECT_EQ(sessions.released, QList<qint32>{42});
    helper.refusal.reset();
    helper.failure = u"The helper’s reply couldn’t be read."_s;
    EXPECT_EQ(error(lid(hold)), u"The helper’s reply couldn’t be read."_s);
    helper.failure.reset();
    EXPECT_EQ(error(lid(hold)), u"Zoradur’s power helper didn’t answer."_s);

    // Granted: the answer tells what the helper holds, not what was asked.
    helper.holds = LidHoldStatus{LidLease{Date::fromSecondsSince1970(1'750'003'600), u"Other"_s,
                                          30, true},
                                 clock.now(), std::nullopt};
    EXPECT_EQ(lid(hold), QByteArray(R"({"batteryFloor":30,"holding":true,"onlyOnAC":true,"until":"2025-06-15T16:06:40Z"})"));
    EXPECT_EQ(helper.syncs, 4);

    sessions.released.clear();
    EXPECT_EQ(lid(u"lid|release|77"_s), QByteArray(R"({"released":true})"));
    EXPECT_EQ(sessions.released, QList<qint32>{77}) << "also for an owner without a hold";
    EXPECT_EQ(lid(u"lid|release|77|x"_s), std::nullopt);
}

TEST_F(RelayHandlerTest, TheStatusHasEveryKeyAndNullsWhereItsSourceIsGone)
{
    const QJsonObject bare = QJsonDocument::fromJson(*answerOf([&](RelayStatus::Reply reply) {
                                 RelayStatus::answer(*store, {}, &context, std::move(reply));
                             })).object();
    EXPECT_EQ(bare.size(), 29) << QJsonDocument(bare).toJson().toStdString();
    for (const QString &key : {u"ssid"_s, u"bssid"_s, u"filteringActive"_s, u"vpn"_s,
                               u"vpnInterface"_s, u"vpnName"_s, u"via"_s, u"awake"_s, u"lidHold"_s})
        EXPECT_TRUE(bare[key].isNull()) << key.toStdString();
    EXPECT_EQ(bare[u"proxy"_s], false);
    EXPECT_EQ(bare[u"downloadsFor"_s], QJsonObject());
    EXPECT_EQ(bare[u"budgetUsed"_s].toDouble(), 0.0);

    // With the lid-closed setting off the helper's state does not matter; a held lease shows.
    sessions.allowed = false;
    sessions.agents = {u"Claude Code"_s};
    helper.holds = LidHoldStatus{LidLease{Date::fromSecondsSince1970(1'750'003'600), u"Build"_s,
                                          20, true},
                                 std::nullopt, std::nullopt};
    RelayStatus::Sources sources;
    sources.filter = controller.get();
    sources.sessions = &sessions;
    sources.lidHelper = &helper;
    const QJsonObject held = QJsonDocument::fromJson(*answerOf([&](RelayStatus::Reply reply) {
                                 RelayStatus::answer(*store, sources, &context, std::move(reply));
                             })).object();
    EXPECT_EQ(held[u"lidClosedAllowed"_s], false);
    EXPECT_EQ(held[u"filteringActive"_s], false);
    EXPECT_EQ(held[u"agentsWorking"_s], QJsonArray{u"Claude Code"_s});
    EXPECT_EQ(held[u"lidHold"_s].toObject(),
              (QJsonObject{{u"until"_s, u"2025-06-15T16:06:40Z"_s},
                           {u"reason"_s, u"Build"_s},
                           {u"batteryFloor"_s, 20},
                           {u"onlyOnAC"_s, true}}));
}

TEST_F(RelayHandlerTest, BareVerbsAndVerbsOfMissingStoresAnswerNothing)
{
    RelayedCommandHandler::Services services;
    services.clock = &clock;
    services.approvals = &center;
    for (const QString &text : {u"decide"_s, u"lid"_s, u"power"_s, u"agent"_s, u"history"_s,
                                u"verdict"_s, u"scan"_s, u"stream"_s, u"power|on"_s,
                                u"power|until-quiet||"_s,
                                u"local-reach|slow"_s, u"bogus"_s}) {
        EXPECT_EQ(answerOf([&](RelayedCommandHandler::Reply reply) {
                      RelayedCommandHandler::answer(text, store.get(), controller.get(), services,
                                                    &context, std::move(reply));
                  }),
                  std::nullopt)
            << text.toStdString();
    }
    // The traffic store gone: no status at all.
    EXPECT_EQ(answerOf([&](RelayedCommandHandler::Reply reply) {
                  RelayedCommandHandler::answer(u"connection"_s, nullptr, controller.get(),
                                                services, &context, std::move(reply));
              }),
              std::nullopt);
    const std::optional<QByteArray> log = answerOf([&](RelayedCommandHandler::Reply reply) {
        RelayedCommandHandler::answer(u"connection-log"_s, store.get(), controller.get(), services,
                                      &context, std::move(reply));
    });
    EXPECT_EQ(log, QByteArray(R"({"browsers":false,"entries":[],"filterActive":false,"recording":true})"));
}

TEST_F(RelayHandlerTest, PowerChoicesAndAgentEventsReachTheSessions)
{
    RelayedCommandHandler::Services services;
    services.clock = &clock;
    services.sessions = &sessions;
    const auto ask = [&](const QString &text) {
        return answerOf([&](RelayedCommandHandler::Reply reply) {
            RelayedCommandHandler::answer(text, store.get(), controller.get(), services, &context,
                                          std::move(reply));
        });
    };
    const struct
    {
        QString text;
        std::optional<QByteArray> answer;
    } rows[] = {
        {u"power|on"_s, QByteArray(R"({"active":false,"awakeOnPower":true,"display":true})")},
        {u"power|screen-off|x"_s,
         QByteArray(R"({"active":false,"awakeOnPower":true,"display":false})")},
        {u"power|sideways"_s, std::nullopt},
        {u"power|"_s, std::nullopt},
        {u"agent|{nope"_s, QByteArray(R"({"received":false})")},
        {uR"(agent|{"kind":"start","agent":"codex","session":"s","time":788000000})"_s,
         QByteArray(R"({"received":true})")},
        {u"power|until-quiet||"_s, QByteArray(R"({"mode":"Until downloads finish","started":true})")},
        {u"power|while-frontmost|0||Maps"_s, QByteArray(R"({"error":"Maps isn’t open.","started":false})")},
        {u"power|until-quiet|0|"_s, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ask(row.text), row.answer) << row.text.toStdString();
    ASSERT_EQ(sessions.events.size(), 1);
    EXPECT_EQ(sessions.events.first().agent, u"codex"_s);
    EXPECT_EQ(sessions.holds.size(), 2) << "the malformed hold reaches no session";
}

// The radio's names come from the diagnostics store's latest reading; "scan" answers the
// networks nearby, and nothing when the scan fails.
TEST_F(RelayHandlerTest, TheDiagnosticsStoreAnswersTheRadioAndTheScan)
{
    StoreRig rig(folder.path());
    DiagnosticStore &diagnostics = rig.make();
    bool read = false;
    diagnostics.refreshRadio([&read] { read = true; });
    ASSERT_TRUE(spinUntil([&read] { return read; }));
    RelayedCommandHandler::Services services;
    services.clock = &clock;
    services.diagnostics = &diagnostics;
    const auto ask = [&](const QString &text) {
        return answerOf([&](RelayedCommandHandler::Reply reply) {
            RelayedCommandHandler::answer(text, store.get(), controller.get(), services, &context,
                                          std::move(reply));
        });
    };
    const QJsonObject status = QJsonDocument::fromJson(*ask(u"connection"_s)).object();
    EXPECT_EQ(status[u"ssid"_s], u"Lumen"_s);
    EXPECT_EQ(status[u"bssid"_s], u"a4:2b:b0:11:22:33"_s);

    ScannedNetwork nearby;
    nearby.ssid = u"Harbour"_s;
    nearby.bssid = u"0a:00:00:00:00:01"_s;
    nearby.rssi = -61;
    nearby.channel = 6;
    rig.scanner.results = {QList<ScannedNetwork>{nearby}, WiFiScanFailure{}};
    const std::optional<QByteArray> scan = ask(u"scan"_s);
    ASSERT_TRUE(scan);
    const QJsonArray networks = QJsonDocument::fromJson(*scan).array();
    ASSERT_EQ(networks.size(), 1) << scan->toStdString();
    EXPECT_EQ(networks[0][u"ssid"_s], u"Harbour"_s);
    EXPECT_EQ(ask(u"scan"_s), std::nullopt);
}

TEST_F(RelayHandlerTest, HotspotNamesKeepOnlyWhatTheTrafficStoreKeeps)
{
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    const auto stored = [&] { return defaults.value(HotspotNames::key.key()); };

    // Left alone: missing, not JSON, empty.
    HotspotNames::prune(*store, defaults);
    EXPECT_FALSE(stored().isValid());
    for (const QString &kept : {u"not json"_s, u"[]"_s}) {
        defaults.setValue(HotspotNames::key.key(), kept);
        HotspotNames::prune(*store, defaults);
        EXPECT_EQ(stored().toString(), kept);
    }
    // Networks the store does not know stay, spelled exactly as they were.
    defaults.setValue(HotspotNames::key.key(), u"[ \"Phone\" ,\"Tablet\"]"_s);
    HotspotNames::prune(*store, defaults);
    EXPECT_EQ(stored().toString(), u"[ \"Phone\" ,\"Tablet\"]"_s);
}

} // namespace
} // namespace zoradur
