#include "FilterControl/HostMatch.h"

#include "FilterControl/HistoryRange.h"
#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(HostMatch, NormalizedHostDropsPortsBracketsAndDots)
{
    const std::pair<QString, std::optional<QString>> rows[] = {
        {u"  example.com:443 "_s, u"example.com"_s},
        {u"[fe80::1]:8080"_s, u"fe80::1"_s},
        {u"[]"_s, u""_s},
        {u"fe80::1.443"_s, u"fe80::1"_s},
        {u"fe80::1."_s, u"fe80::1"_s},
        {u"::ffff:10.0.0.1"_s, u"::ffff:10.0.0.1"_s},
        {u"Example.COM..."_s, u"Example.COM"_s},
        {u"..."_s, std::nullopt},
        {u" \n"_s, std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(HostMatch::normalizedHost(text), expected);
    }
}

TEST(HostMatch, ReadsWhatAPersonTyped)
{
    struct Row
    {
        QString input;
        bool subdomains;
        std::optional<HostMatch> match;
    };
    const Row rows[] = {
        {u"https://Api.Example.com:8443/path?q=1"_s, true, HostMatch{u"api.example.com"_s, true}},
        {u"[2001:DB8::1]:443"_s, true, HostMatch{u"2001:db8::1"_s, false}},
        {u"fe80::1.443"_s, false, HostMatch{u"fe80::1"_s, false}},
        {u"example.com."_s, false, HostMatch{u"example.com"_s, false}},
        {u"10.0.0.1"_s, true, HostMatch{u"10.0.0.1"_s, false}},
        {u"   "_s, false, std::nullopt},
        {u"file:///etc/hosts"_s, false, std::nullopt},
        {u"two words"_s, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(HostMatch::fromInput(row.input, row.subdomains), row.match);
    }
}

TEST(HostMatch, MatchesTheSiteAndWithSubdomainsTheNamesBelowIt)
{
    const HostMatch site{u"example.com"_s, false};
    const HostMatch tree{u"example.com"_s, true};
    struct Row
    {
        QString stored;
        bool site;
        bool tree;
    };
    const Row rows[] = {
        {u"example.com"_s, true, true},   {u"EXAMPLE.com:443"_s, true, true},
        {u"api.example.com"_s, false, true}, {u"myexample.com"_s, false, false},
        {u"example.com.evil"_s, false, false}, {u""_s, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        EXPECT_EQ(site.matches(row.stored), row.site);
        EXPECT_EQ(tree.matches(row.stored), row.tree);
    }
    EXPECT_TRUE(HostMatch({u"2001:db8::1"_s, false}).matches(u"[2001:DB8:0::1]:443"_s));
}

TEST(HistoryRange, StartsAnHourAgoAtMidnightOrNever)
{
    const Calendar calendar(QTimeZone("Europe/Berlin"));
    const Date now = *calendar.date(QDate(2025, 3, 1), QTime(12, 0));
    EXPECT_EQ(historyRangeStart(HistoryRange::hour, now, calendar), now.addingSeconds(-3600));
    EXPECT_EQ(historyRangeStart(HistoryRange::today, now, calendar),
              calendar.date(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(historyRangeStart(HistoryRange::all, now, calendar), std::nullopt);
}
