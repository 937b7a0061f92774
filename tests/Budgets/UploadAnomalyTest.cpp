#include "Budgets/UploadAnomaly.h"

#include "BudgetTestSupport.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {

inline void PrintTo(const UploadAnomaly &anomaly, std::ostream *out)
{
    *out << anomaly.app.toStdString() << ' ' << anomaly.bytes << " B ×" << anomaly.ratio;
}

} // namespace zoradur

namespace {

constexpr quint64 MB = 1'000'000;
const Calendar calendar = utcCalendar();
// Monday 10 March 2025, noon UTC.
const Date now = wall(calendar, 2025, 3, 10, 12);
const QString backup = u"backup"_s;

Date hoursAgo(double hours)
{
    return now.addingSeconds(-hours * 3600);
}

// A row in which each app sent the given bytes and received as much again, so a count of
// the apps' whole bytes instead of their sent bytes would be twice too high.
UsageEntry sentRow(Date date, const QMap<QString, quint64> &sent)
{
    UsageEntry row = usageRow(date, 0, 0, u"wifi:home"_s);
    row.appsSent = sent;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        row.apps.insert(it.key(), 2 * it.value());
        row.received += it.value();
        row.sent += it.value();
    }
    return row;
}

struct DetectCase
{
    const char *name;
    // (hours before now, bytes sent) of earlier rows of the app.
    std::vector<std::pair<double, quint64>> earlier;
    // Sent in a row half an hour ago, and still pending.
    quint64 recentRow;
    quint64 pending;
    std::optional<double> ratio;
};

void PrintTo(const DetectCase &row, std::ostream *out)
{
    *out << row.name;
}

const DetectCase detectCases[] = {
    {"SixTimesItsUsualHour",
     {{2, 10 * MB}, {5, 10 * MB}, {30, 10 * MB}, {50, 10 * MB}, {100, 10 * MB}},
     60 * MB,
     0,
     6.0},
    {"ExactlyTheMinimumAndTheFactor", {{2, 10 * MB}, {3, 10 * MB}, {4, 10 * MB}}, 50 * MB, 0, 5.0},
    {"OneByteUnderTheMinimum", {{2, MB}, {3, MB}, {4, MB}}, 50 * MB - 1, 0, std::nullopt},
    {"FortyMegabytesNeverAlert", {{2, 0}, {3, 0}, {4, 1}}, 40 * MB, 0, std::nullopt},
    {"JustUnderTheFactor",
     {{2, 10 * MB + 1}, {3, 10 * MB + 1}, {4, 10 * MB + 1}},
     50 * MB,
     0,
     std::nullopt},
    {"OnlyTwoEarlierHours", {{2, MB}, {30, MB}}, 60 * MB, 0, std::nullopt},
    {"NoEarlierUpload", {}, 500 * MB, 0, std::nullopt},
    {"SeenButNeverSending", {{2, 0}, {3, 0}, {4, 0}}, 60 * MB, 0, std::nullopt},
    // Two rows of one hour are one hour of 10 MB; quiet hours in between are not counted.
    {"RowsOfOneHourAddUp",
     {{2.1, 4 * MB}, {2.9, 6 * MB}, {20, 10 * MB}, {40, 10 * MB}},
     60 * MB,
     0,
     6.0},
    {"PendingBytesCount", {{2, 10 * MB}, {3, 10 * MB}, {4, 10 * MB}}, 30 * MB, 30 * MB, 6.0},
    {"PendingBytesAlone", {{2, 10 * MB}, {3, 10 * MB}, {4, 10 * MB}}, 0, 60 * MB, 6.0},
};

class UploadAnomalyDetect : public testing::TestWithParam<DetectCase>
{ };

TEST_P(UploadAnomalyDetect, FlagsAppsFarAboveTheirUsualHour)
{
    const DetectCase &row = GetParam();
    QList<UsageEntry> rows;
    for (const auto &[hours, bytes] : row.earlier)
        rows.append(sentRow(hoursAgo(hours), {{backup, bytes}}));
    if (row.recentRow > 0)
        rows.append(sentRow(hoursAgo(0.5), {{backup, row.recentRow}}));
    QMap<QString, quint64> pending;
    if (row.pending > 0)
        pending.insert(backup, row.pending);

    const QList<UploadAnomaly> found = UploadAnomaly::detect(rows, pending, now, calendar);
    if (!row.ratio) {
        EXPECT_TRUE(found.isEmpty()) << testing::PrintToString(found.value(0));
        return;
    }
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].app, backup);
    EXPECT_EQ(found[0].bytes, row.recentRow + row.pending);
    EXPECT_DOUBLE_EQ(found[0].ratio, *row.ratio);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadAnomalyDetect, testing::ValuesIn(detectCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST(UploadAnomaly, WindowsIncludeNowAndTheWeekStartAndGiveTheHourAgoToTheUsual)
{
    const Date weekStart = hoursAgo(1).addingSeconds(-604800);
    const QList<UsageEntry> rows{
        sentRow(weekStart.addingSeconds(-1), {{backup, 0}}), // before the week: not an hour
        sentRow(weekStart, {{backup, 10 * MB}}),
        sentRow(hoursAgo(2), {{backup, 10 * MB}}),
        sentRow(hoursAgo(1), {{backup, 10 * MB}}), // the last usual hour, not the recent one
        sentRow(now, {{backup, 60 * MB}}),
        sentRow(now.addingSeconds(1), {{backup, 900 * MB}}), // after now
    };
    const QList<UploadAnomaly> found = UploadAnomaly::detect(rows, {}, now, calendar);
    EXPECT_EQ(found, (QList<UploadAnomaly>{{backup, 60 * MB, 6.0}}));
}

TEST(UploadAnomaly, HoursAreTheZonesRealHoursAcrossAClockChange)
{
    // Clocks in Berlin fall back from 03:00 to 02:00 on 26 October 2025: the two 02:30s are
    // two different hours.
    const Calendar berlin = berlinCalendar();
    const Date firstHalfPastTwo = wall(berlin, 2025, 10, 26, 2, 30);
    const QList<UsageEntry> rows{
        sentRow(firstHalfPastTwo, {{backup, 10 * MB}}),
        sentRow(firstHalfPastTwo.addingSeconds(3600), {{backup, 10 * MB}}),
        sentRow(wall(berlin, 2025, 10, 26, 9), {{backup, 10 * MB}}),
        sentRow(wall(berlin, 2025, 10, 26, 12, 30), {{backup, 60 * MB}}),
    };
    const QList<UploadAnomaly> found =
        UploadAnomaly::detect(rows, {}, wall(berlin, 2025, 10, 26, 13), berlin);
    EXPECT_EQ(found, (QList<UploadAnomaly>{{backup, 60 * MB, 6.0}}));
}

TEST(UploadAnomaly, LargestFirstAndEqualUploadsByApp)
{
    QList<UsageEntry> rows;
    for (const double hours : {2.0, 3.0, 4.0})
        rows.append(sentRow(hoursAgo(hours),
                            {{u"zeta"_s, MB}, {u"alpha"_s, MB}, {u"mid"_s, MB}, {u"calm"_s, MB}}));
    rows.append(
        sentRow(hoursAgo(0.5), {{u"zeta"_s, 80 * MB}, {u"alpha"_s, 80 * MB}, {u"calm"_s, 4 * MB}}));
    const QMap<QString, quint64> pending{{u"mid"_s, 200 * MB}, {u"unseen"_s, 900 * MB}};

    const QList<UploadAnomaly> found = UploadAnomaly::detect(rows, pending, now, calendar);
    EXPECT_EQ(found,
              (QList<UploadAnomaly>{{u"mid"_s, 200 * MB, 200.0},
                                    {u"alpha"_s, 80 * MB, 80.0},
                                    {u"zeta"_s, 80 * MB, 80.0}}));
}

TEST(UploadAnomaly, BodyNamesTheAppBytesAndRoundedRatio)
{
    struct Row
    {
        UploadAnomaly anomaly;
        QString body;
    };
    const Row rows[] = {
        {{u"Backup"_s, 60 * MB, 6.0}, u"Backup uploaded 60 MB in the last hour, 6× its usual."_s},
        {{u"Backup"_s, 52'300'000, 5.5},
         u"Backup uploaded 52.3 MB in the last hour, 6× its usual."_s},
        {{u"Sync %2"_s, 2'500'000'000, 1234.49},
         u"Sync %2 uploaded 2.5 GB in the last hour, 1,234× its usual."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        EXPECT_EQ(row.anomaly.text(usEnglish()), row.body);
    }
}
