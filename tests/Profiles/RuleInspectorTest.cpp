#include "Profiles/RuleInspector.h"

#include "FakeBootSession.h"
#include "FakeInterfaceKinds.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'800'000'000);
const QString filterOffNote =
    u"The network filter is off, so Zoradur doesn’t enforce these rules right now."_s;
const QString appleNote = u"Apple signing wasn’t verified for this lookup. The filter checks the "
                          u"actual signature before allowing Apple software."_s;

class RuleInspectorTest : public ::testing::Test
{
protected:
    RuleInspector inspector(const SavedPreferences &preferences, RuleContext context = {},
                            bool metered = false)
    {
        const RuleInspector::LiveNetwork live{[] { return std::optional<QString>(); },
                                              [] { return false; },
                                              [](const QString &) {
                                                  return false;
                                              }};
        return RuleInspector::make(preferences, false, {}, metered, std::nullopt, std::nullopt,
                                   nullptr, std::move(context), boot, live, kinds,
                                   Calendar(QTimeZone::utc()));
    }

    static SavedPreferences workBlocksMail()
    {
        SavedPreferences preferences;
        preferences.profile = NetworkProfile::work;
        preferences.defaultAllow = true;
        preferences.rules.insert(u"Work"_s, {{u"com.apple.mail"_s, false}});
        return preferences;
    }

    test::FakeBootSession boot;
    test::FakeInterfaceKinds kinds;
};

} // namespace

TEST_F(RuleInspectorTest, ReplaysTheFiltersDecision)
{
    RuleContext context;
    context.names.insert(u"com.apple.mail"_s, u"Mail"_s);
    RuleInspector::Query query;
    query.app = u"com.apple.mail"_s;
    query.host = u"example.com"_s;
    query.port = u"443"_s;
    const RuleInspection inspection = inspector(workBlocksMail(), context).inspect(query, now);
    EXPECT_EQ(inspection.verdict, FilterVerdict::block);
    EXPECT_EQ(inspection.appName, u"Mail"_s);
    EXPECT_EQ(inspection.summary, u"Blocked by App rule: Mail is blocked in Work"_s);
    EXPECT_EQ(inspection.decidedLine()->rule, u"appRule"_s);
    EXPECT_FALSE(inspection.recorded);
    EXPECT_FALSE(inspection.enforced);
    EXPECT_FALSE(inspection.note);
    EXPECT_EQ(inspection.trace.verdict(), FilterVerdict::block);

    const Result<QJsonValue> json = json::encode(inspection, {DateCoding::iso8601});
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json::decode<RuleInspection>(*json, {DateCoding::iso8601}), inspection);
}

TEST_F(RuleInspectorTest, AnAddressHostAndAProcessKey)
{
    RuleInspector::Query query;
    query.app = u"process:curl"_s;
    query.host = u"10.0.0.1"_s;
    const RuleInspection inspection = inspector(SavedPreferences{}).inspect(query, now);
    EXPECT_EQ(inspection.address, u"10.0.0.1"_s);
    EXPECT_EQ(inspection.appName, u"curl"_s);
}

TEST_F(RuleInspectorTest, NotesAboutTheFilterAndAppleSigning)
{
    SavedPreferences preferences = workBlocksMail();
    preferences.allowApple = true;
    preferences.defaultAllow = false; // Apple software is let through where others would not be
    RuleContext context;
    context.filterActive = false;
    RuleInspector::Query query;
    query.app = u"com.apple.Safari"_s;
    query.host = u"example.com"_s;
    const RuleInspector off = inspector(preferences, context);
    const RuleInspection unverified = off.inspect(query, now);
    EXPECT_EQ(unverified.enforced, false);
    EXPECT_EQ(unverified.note, filterOffNote + u' ' + appleNote);
    EXPECT_EQ(unverified.plainText().split(u'\n').last(), *unverified.note);

    query.appleSigned = true;
    const RuleInspection verified = inspector(preferences).inspect(query, now);
    EXPECT_FALSE(verified.note);
    EXPECT_EQ(verified.decidedLine()->rule, u"appleSoftware"_s);
}

TEST_F(RuleInspectorTest, ExplainsRecordedEventsAndReplaysOthers)
{
    FilterEvent unknown;
    unknown.date = now;
    unknown.app = u"Unknown app"_s;
    unknown.endpoint = u"Unknown endpoint"_s;
    unknown.direction = u"outgoing"_s;
    unknown.reason = u"No rule"_s;
    const RuleInspection replayed = inspector(SavedPreferences{}).inspectEvent(unknown, now);
    EXPECT_FALSE(replayed.app);
    EXPECT_FALSE(replayed.host);
    EXPECT_FALSE(replayed.address);
    EXPECT_FALSE(replayed.port);
    EXPECT_FALSE(replayed.recorded);
    EXPECT_TRUE(
        replayed.note->startsWith(u"The filter recorded only “No rule” for this attempt"_s));

    FilterEvent recorded = unknown;
    recorded.app = u"com.apple.mail"_s;
    recorded.endpoint = u"[2001:db8::1]:443"_s;
    recorded.trace = DecisionTrace(FilterVerdict::block, FilterReason::appRule(false));
    SavedPreferences preferences = workBlocksMail();
    preferences.allowApple = true;
    const RuleInspection explained =
        inspector(preferences).inspectEvent(recorded, now.addingSeconds(60));
    EXPECT_TRUE(explained.recorded);
    EXPECT_EQ(explained.date, now);
    EXPECT_EQ(explained.host, u"2001:db8::1"_s);
    EXPECT_EQ(explained.address, u"2001:db8::1"_s);
    EXPECT_EQ(explained.port, u"443"_s);
    EXPECT_FALSE(explained.note);
}

TEST_F(RuleInspectorTest, EssentialsOnAMeteredNetworkCountsAsSwitchedAutomatically)
{
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::essentials;
    preferences.autoHotspot = true;
    preferences.blockedHosts = QStringList{u"ads.example"_s};
    EXPECT_TRUE(inspector(preferences, {}, true).context().autoTravel);
    EXPECT_FALSE(inspector(preferences, {}, false).context().autoTravel);
    EXPECT_EQ(inspector(preferences).context().handBlocked, QSet<QString>{u"ads.example"_s});
}

TEST(RuleInspectorEndpoint, SplitsHostAndPort)
{
    struct Row
    {
        QString endpoint;
        std::optional<QString> host;
        std::optional<QString> port;
    };
    const Row rows[] = {
        {u"example.com:443"_s, u"example.com"_s, u"443"_s},
        {u"[2001:db8::1]:443"_s, u"2001:db8::1"_s, u"443"_s},
        {u"[2001:db8::1]"_s, u"2001:db8::1"_s, {}},
        {u"2001:db8::1.443"_s, u"2001:db8::1"_s, u"443"_s},
        {u"2001:db8::1"_s, u"2001:db8::1"_s, {}},
        {u"example.com"_s, u"example.com"_s, {}},
        {u"Unknown endpoint"_s, {}, {}},
        {u""_s, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.endpoint.toStdString());
        const auto [host, port] = RuleInspector::splitEndpoint(row.endpoint);
        EXPECT_EQ(host, row.host);
        EXPECT_EQ(port, row.port);
    }
}
