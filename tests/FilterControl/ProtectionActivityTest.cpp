#include "FilterControl/ProtectionActivity.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Group = ProtectionActivity::Group;

class ProtectionActivityTest : public ::testing::Test
{
protected:
    Date at(int day, int hour, int minute = 0, int second = 0) const
    {
        return *calendar.date(QDate(2025, 3, day), QTime(hour, minute, second));
    }
    static FilterEvent blocked(Date date, std::optional<ProtectionDetail::Kind> kind)
    {
        FilterEvent event;
        event.id = QUuid::createUuid();
        event.date = date;
        if (kind) {
            ProtectionDetail detail;
            detail.kind = *kind;
            event.protection = detail;
        }
        return event;
    }

    // Summer time begins on 30 March 2025 in Berlin: the window spans a 23-hour day.
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const Date now = *calendar.date(QDate(2025, 3, 31), QTime(12, 0));
};

} // namespace

TEST_F(ProtectionActivityTest, SevenCalendarDaysEndingToday)
{
    const ProtectionActivity activity = ProtectionActivity::make({}, std::nullopt, now, calendar);
    ASSERT_EQ(activity.days.size(), 7);
    EXPECT_EQ(activity.days.first().date, at(25, 0));
    EXPECT_EQ(activity.days.last().date, at(31, 0));
    EXPECT_EQ(ProtectionActivity::Day::sum(activity.days), 0);
}

TEST_F(ProtectionActivityTest, CountsProtectionBlocksByGroupWithinTheWindow)
{
    using Kind = ProtectionDetail::Kind;
    const QList<FilterEvent> events{
        blocked(now, Kind::tracker), // the current moment counts
        blocked(now.addingSeconds(1), Kind::tracker), // the future does not
        blocked(at(31, 0), Kind::phishing), // midnight belongs to its day
        blocked(at(31, 9), Kind::malware),
        blocked(at(30, 23), Kind::agentGuard),
        blocked(at(25, 0), Kind::scam), // the first moment of the window
        blocked(at(25, 0).addingSeconds(-1), Kind::scam),
        blocked(at(31, 8), std::nullopt), // a rule's block is no Protection block
    };
    const ProtectionActivity activity =
        ProtectionActivity::make(events, std::nullopt, now, calendar);
    ASSERT_EQ(activity.days.size(), 7);
    const ProtectionActivity::Day &today = activity.days.last();
    EXPECT_EQ(today.counts, (QMap<Group, qint64>{{Group::threats, 2}, {Group::trackers, 1}}));
    EXPECT_EQ(activity.days.at(5).counts, (QMap<Group, qint64>{{Group::agentGuard, 1}}));
    EXPECT_EQ(activity.days.first().counts, (QMap<Group, qint64>{{Group::threats, 1}}));
    EXPECT_EQ(ProtectionActivity::Day::sum(activity.days), 5);
    EXPECT_EQ(ProtectionActivity::Day::groupSum(Group::threats, activity.days), 3);
}

TEST_F(ProtectionActivityTest, AnIntervalKeepsOverlappingDaysAndEventsInside)
{
    using Kind = ProtectionDetail::Kind;
    const QList<FilterEvent> events{blocked(at(30, 9), Kind::tracker),
                                    blocked(at(30, 15), Kind::tracker),
                                    blocked(at(31, 0), Kind::tracker)};
    // Yesterday afternoon up to today's midnight, which is left out.
    const DateInterval afternoon{at(30, 13), at(31, 0)};
    const ProtectionActivity activity = ProtectionActivity::make(events, afternoon, now, calendar);
    ASSERT_EQ(activity.days.size(), 1);
    EXPECT_EQ(activity.days.first().date, at(30, 0));
    EXPECT_EQ(activity.days.first().total(), 1);
}
