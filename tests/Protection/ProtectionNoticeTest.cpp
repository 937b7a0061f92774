#include "Protection/ProtectionNoticeLimiter.h"
#include "Protection/ProtectionText.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = ProtectionDetail::Kind;

ProtectionDetail detail(Kind kind, QString list = u"URLhaus"_s)
{
    ProtectionDetail result;
    result.kind = kind;
    result.list = std::move(list);
    result.host = u"bad.example"_s;
    return result;
}

ProtectionDetail agentDetail(std::optional<QString> process, std::optional<QString> hostApp)
{
    ProtectionDetail result = detail(Kind::agentGuard, u"paste site"_s);
    result.agent = u"claude"_s;
    result.process = std::move(process);
    result.agentHostApp = std::move(hostApp);
    return result;
}

const Calendar berlin(QTimeZone("Europe/Berlin"));
// 2025-06-15 23:30 in Berlin.
const Date lateEvening = Date::fromSecondsSince1970(1'750'023'000);

} // namespace

TEST(ProtectionText, NamesWhoTriedAndWhatWasBlocked)
{
    const struct
    {
        const char *name;
        ProtectionDetail detail;
        QString title;
    } cases[]{
        {"malware", detail(Kind::malware),
         u"Blocked: Safari tried to reach a known malware host"_s},
        {"phishing", detail(Kind::phishing),
         u"Blocked: Safari tried to reach a known phishing site"_s},
        {"scam", detail(Kind::scam), u"Blocked: Safari tried to reach a known scam site"_s},
        {"threat", detail(Kind::threat),
         u"Blocked: Safari tried to reach a known malicious host"_s},
        {"tracker", detail(Kind::tracker), u"Blocked a tracker in Safari"_s},
        {"agent, same process in other case", agentDetail(u"Claude"_s, std::nullopt),
         u"Blocked: claude tried to reach a paste site"_s},
        {"agent started another process", agentDetail(u"curl"_s, std::nullopt),
         u"Blocked: curl (started by claude) tried to reach a paste site"_s},
        {"agent in a host app", agentDetail(std::nullopt, u"Cursor"_s),
         u"Blocked: Claude Code in Cursor tried to reach a paste site"_s},
        {"unknown rule id",
         [] {
             ProtectionDetail d = agentDetail(std::nullopt, std::nullopt);
             d.list = u"odd rule"_s;
             return d;
         }(),
         u"Blocked: claude tried to reach a odd rule"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProtectionText::title(c.detail, u"Safari"_s), c.title);
    }
    EXPECT_EQ(ProtectionText::body(detail(Kind::malware)),
              u"bad.example · Listed by URLhaus. Allow this site in Zoradur if it’s a mistake."_s);
    EXPECT_EQ(ProtectionText::body(agentDetail(std::nullopt, std::nullopt)),
              u"bad.example · The agent guard keeps agents away from it. Allow this site in "
              "Zoradur if you meant it."_s);
    EXPECT_EQ(ProtectionText::explanation(detail(Kind::threat, u"HaGeZi Fake"_s)),
              u"bad.example is a known threat destination on HaGeZi Fake, and Zoradur’s "
              "Protection blocks it. Allow the site in Settings › Protection if it’s a mistake."_s);
    EXPECT_EQ(ProtectionText::explanation(agentDetail(std::nullopt, std::nullopt)),
              u"Zoradur’s agent guard blocks agents from reaching bad.example (paste site). "
              "Allow the site in Settings › Protection if you meant it."_s);

    ProtectionDetail scam = detail(Kind::scam);
    scam.host = u"Bad.Example"_s;
    const NotificationRequest notice = ProtectionNotice::request(scam, u"Mail"_s);
    EXPECT_EQ(notice.identifier, u"protection-Bad.Example"_s);
    EXPECT_EQ(notice.title, u"Blocked: Mail tried to reach a known scam site"_s);
    EXPECT_EQ(notice.categoryIdentifier, u"protection"_s);
    EXPECT_EQ(notice.userInfo, (QVariantMap{{u"open"_s, u"Connections"_s}, {u"blocked"_s, true}}));
    EXPECT_FALSE(ProtectionNotice::isWorthNotifying(Kind::tracker, 0));
    EXPECT_TRUE(ProtectionNotice::isWorthNotifying(Kind::scam, 3'599));
    EXPECT_FALSE(ProtectionNotice::isWorthNotifying(Kind::scam, 3'600));
}

TEST(ProtectionNoticeLimiter, OnePerAppAndHostPerCalendarDay)
{
    ProtectionNoticeLimiter limiter;
    EXPECT_TRUE(limiter.consult(u"com.apple.Safari"_s, u"bad.example"_s, lateEvening, berlin));
    EXPECT_FALSE(limiter.consult(u"COM.apple.safari"_s, u"BAD.example"_s,
                                 lateEvening.addingSeconds(1'700), berlin));
    EXPECT_TRUE(limiter.consult(u"com.apple.Safari"_s, u"other.example"_s, lateEvening, berlin));
    // Twenty minutes after midnight is another day.
    EXPECT_TRUE(limiter.consult(u"com.apple.safari"_s, u"bad.example"_s,
                                lateEvening.addingSeconds(1'900), berlin));
}

TEST(ProtectionNoticeLimiter, EntriesLiveTwoDays)
{
    ProtectionNoticeLimiter limiter;
    limiter.sent.insert(u"a|old.example"_s, lateEvening.addingSeconds(-172'800));
    limiter.sent.insert(u"a|kept.example"_s, lateEvening.addingSeconds(-172'799));
    EXPECT_TRUE(limiter.consult(u"b"_s, u"x.example"_s, lateEvening, berlin));
    EXPECT_FALSE(limiter.sent.contains(u"a|old.example"_s));
    EXPECT_TRUE(limiter.sent.contains(u"a|kept.example"_s));
}

TEST(ProtectionNoticeLimiter, ForgetsByScopeInMemoryAndInTheDefaults)
{
    ProtectionNoticeLimiter limiter;
    limiter.sent.insert(u"a|recent.example"_s, lateEvening.addingSeconds(-600));
    limiter.sent.insert(u"a|cdn.tracker.example"_s, lateEvening.addingSeconds(-7'200));
    limiter.sent.insert(u"a|yesterday.example"_s, lateEvening.addingSeconds(-86'400));

    const HostMatch tracker = *HostMatch::fromInput(u"Tracker.Example."_s, true);
    const struct
    {
        HistoryAction action;
        qsizetype removed;
    } cases[]{
        {HistoryRange::hour, 1},
        {HistoryRange::today, 2},
        {HistoryRange::all, 3},
        {tracker, 1},
        {HostMatch{u"racker.example"_s, true}, 0},
    };
    for (const auto &c : cases) {
        ProtectionNoticeLimiter copy = limiter;
        EXPECT_EQ(copy.forget(c.action, lateEvening, berlin), c.removed);
    }

    TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    const HistoryAction everything = HistoryRange::all;
    EXPECT_EQ(*ProtectionNoticeLimiter::forget(everything, defaults, lateEvening, berlin), 0);
    ASSERT_TRUE(limiter.save(defaults).ok());
    EXPECT_EQ(ProtectionNoticeLimiter::load(defaults), limiter);
    EXPECT_EQ(*ProtectionNoticeLimiter::forget(HistoryRange::hour, defaults,
                                               lateEvening.addingSeconds(86'400), berlin),
              0);
    EXPECT_EQ(*ProtectionNoticeLimiter::forget(everything, defaults, lateEvening, berlin), 3);
    EXPECT_EQ(defaults.value(ProtectionNoticeLimiter::defaultsKey).toByteArray(), "{\"sent\":{}}");

    defaults.setValue(ProtectionNoticeLimiter::defaultsKey, QByteArray("{broken"));
    EXPECT_FALSE(ProtectionNoticeLimiter::forget(everything, defaults, lateEvening, berlin).ok());
    EXPECT_EQ(defaults.value(ProtectionNoticeLimiter::defaultsKey).toByteArray(), "{broken");
    EXPECT_EQ(ProtectionNoticeLimiter::load(defaults), ProtectionNoticeLimiter{});
}

TEST(ProtectionNoticeLimiter, StoresDatesSinceTheReferenceDate)
{
    ProtectionNoticeLimiter limiter;
    limiter.sent.insert(u"a|b"_s, Date::fromSecondsSinceReference(770'000'000));
    EXPECT_EQ(*json::encodeBytes(limiter), "{\"sent\":{\"a|b\":770000000}}");
}
