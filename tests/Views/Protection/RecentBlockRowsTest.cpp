#include "Protection/RecentBlockRows.h"

#include "FilterModel/FilterReason.h"
#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date now = Date::fromSecondsSince1970(1'780'000'000);

FilterEvent blocked(const QString &app, Date date, std::optional<FilterReason> deciding,
                    const QString &reason = u"Blocked by the filter"_s)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = app;
    event.endpoint = u"example.org:443"_s;
    event.direction = u"outgoing"_s;
    event.reason = reason;
    // The filter's traces hold the deciding match after the ones it passed over.
    if (deciding)
        event.trace = DecisionTrace({{FilterVerdict::allow, FilterReason::noAppRule()},
                                     {FilterVerdict::block, *deciding}},
                                    1);
    return event;
}

FilterEvent protectionBlock(const QString &app, Date date)
{
    FilterEvent event = blocked(app, date, FilterReason::appRule(false));
    ProtectionDetail detail;
    detail.kind = ProtectionDetail::Kind::malware;
    detail.list = u"Example Threats"_s;
    detail.host = u"bad.example"_s;
    event.protection = detail;
    return event;
}

TemporaryRule temporary(bool allowed)
{
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = now.addingSeconds(600);
    return rule;
}

TEST(RecentBlockReason, ThePersonsWordsAndWhetherAnHourHelpsFollowTheDecidingRule)
{
    const QString own = u"Blocked by the filter"_s;
    ConnectionRule destination;
    const struct
    {
        const char *name;
        std::optional<FilterReason> reason;
        QString text;
        bool allowable;
    } rows[] = {
            {"destination rule", FilterReason::connectionRule(destination),
             u"A destination rule blocked one site"_s, false},
            {"blocking temporary rule", FilterReason::temporaryRule(temporary(false)),
             u"Blocked for a while by your rule"_s, true},
            {"allowing temporary rule", FilterReason::temporaryRule(temporary(true)),
             u"Blocked for a while by your rule"_s, false},
            {"quota", FilterReason::quota(u"org.example.app"_s), u"A data limit was reached"_s,
             false},
            {"budget", FilterReason::budget(), u"A data limit was reached"_s, false},
            {"updater paused", FilterReason::updaterPaused(u"Updater"_s),
             u"Paused on a metered network"_s, false},
            {"sync paused", FilterReason::syncPaused(u"Sync"_s), u"Paused on a metered network"_s,
             false},
            {"network restriction", FilterReason::networkRestriction(u"wifi:Home"_s),
             u"Only allowed on some networks"_s, false},
            {"blocking app rule", FilterReason::appRule(false), u"Blocked by your rule"_s, true},
            {"allowing app rule", FilterReason::appRule(true), own, false},
            {"blocking inherited rule", FilterReason::inheritedRule(u"process:curl"_s, false),
             u"Blocked by your rule"_s, true},
            {"allowing inherited rule", FilterReason::inheritedRule(u"process:curl"_s, true), own,
             false},
            {"blocking team rule", FilterReason::teamRule(u"TEAM"_s, false),
             u"Blocked by your rule"_s, true},
            {"blocking recent decision", FilterReason::recentDecision(false),
             u"You blocked it in the approval window"_s, true},
            {"allowing recent decision", FilterReason::recentDecision(true), own, false},
            {"blocking new-app default", FilterReason::newAppDefault(false),
             u"New app, blocked by this profile"_s, true},
            {"kill switch", FilterReason::killSwitch(), u"The VPN kill switch: the VPN is down"_s,
             false},
            {"unanswered new app", FilterReason::askNewApps(), u"New app, not answered in time"_s,
             true},
            {"protection list", FilterReason::blocklist(u"bad.example"_s), own, false},
            {"no trace", std::nullopt, own, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const FilterEvent event = blocked(u"process:curl"_s, now, row.reason);
        EXPECT_EQ(blockReasonText(event), row.text);
        EXPECT_EQ(canAllowForAnHour(event), row.allowable);
    }
}

TEST(RecentBlockReason, ATraceWhoseDecidingIndexIsOutOfRangeReadsAsNoTrace)
{
    FilterEvent event = blocked(u"process:curl"_s, now, FilterReason::appRule(false));
    event.trace->decided = 7;
    EXPECT_EQ(blockReasonText(event), event.reason);
    EXPECT_FALSE(canAllowForAnHour(event));
}

RecentBlockLookups installedMail()
{
    return {
            .bundlePath = [](const QString &app) -> std::optional<QString> {
                if (app == u"org.example.mail"_s)
                    return u"/usr/share/applications/org.example.mail.desktop"_s;
                return std::nullopt;
            },
            .appDisplayName = [](const QString &) { return u"Mail"_s; },
    };
}

TEST(RecentBlockRows, FoldsEachAppsBlocksOfTheLastHalfHourNewestFirst)
{
    const QList<FilterEvent> events{
            blocked(u"process:curl"_s, now.addingSeconds(-1799), FilterReason::appRule(false)),
            blocked(u"process:wget"_s, now.addingSeconds(-1800), FilterReason::appRule(false)),
            blocked(u"org.example.mail"_s, now.addingSeconds(-600),
                    FilterReason::connectionRule({})),
            protectionBlock(u"process:nc"_s, now.addingSeconds(-5)),
            blocked(u"process:curl"_s, now.addingSeconds(-60), FilterReason::killSwitch()),
            blocked(u"process:curl"_s, now.addingSeconds(-900), FilterReason::askNewApps()),
    };
    const QList<RecentBlockRow> rows = recentBlockRows(events, now, installedMail());
    ASSERT_EQ(rows.size(), 2) << "one 1800 s old and Protection's own are left out";

    const RecentBlockRow &curl = rows.at(0);
    EXPECT_EQ(curl.id, u"process:curl"_s);
    EXPECT_EQ(curl.title, u"curl"_s);
    EXPECT_EQ(curl.path, std::nullopt);
    EXPECT_EQ(curl.count, 3);
    EXPECT_EQ(curl.last, now.addingSeconds(-60));
    EXPECT_EQ(curl.detail, u"The VPN kill switch: the VPN is down"_s) << "the latest event's";
    EXPECT_EQ(curl.keys, QStringList{u"process:curl"_s}) << "some of its events can be allowed";

    const RecentBlockRow &mail = rows.at(1);
    EXPECT_EQ(mail.title, u"Mail"_s);
    EXPECT_EQ(mail.path, u"/usr/share/applications/org.example.mail.desktop"_s);
    EXPECT_TRUE(mail.keys.isEmpty()) << "a destination rule is not lifted by allowing the app";
}

TEST(RecentBlockRows, AFutureEventCountsAsRecentAndRowsOfOneInstantKeepTheirOrder)
{
    const QList<FilterEvent> events{
            blocked(u"process:b"_s, now.addingSeconds(-10), std::nullopt),
            blocked(u"process:a"_s, now.addingSeconds(-10), std::nullopt),
            blocked(u"process:c"_s, now.addingSeconds(30), std::nullopt),
    };
    QStringList ids;
    for (const RecentBlockRow &row : recentBlockRows(events, now, {}))
        ids.append(row.id);
    EXPECT_EQ(ids, (QStringList{u"process:c"_s, u"process:b"_s, u"process:a"_s}));
}

TEST(BlockedTodayCount, CountsFromMidnightToNowProtectionsBlocksToo)
{
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const Date midnight = calendar.startOfDay(now);
    const QList<FilterEvent> events{
            blocked(u"process:a"_s, midnight.addingSeconds(-60), std::nullopt),
            blocked(u"process:a"_s, midnight, std::nullopt),
            blocked(u"process:a"_s, midnight.addingSeconds(1), std::nullopt),
            protectionBlock(u"process:a"_s, now),
            blocked(u"process:a"_s, now.addingSeconds(1), std::nullopt),
    };
    EXPECT_EQ(blockedTodayCount(events, now, calendar), 3);
    EXPECT_EQ(blockedTodayCount({}, now, calendar), 0);
}

} // namespace
} // namespace zoradur::test
