#include "FilterControl/HistoryEraser.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Calendar utc(QTimeZone::utc());
// 2025-06-16 12:00:00 UTC
const Date noon = Date::fromSecondsSince1970(1'750'075'200);

TEST(HistoryEraserNotices, ComparesTheHostPartOfEachKey)
{
    const QMap<QString, Date> sent{
        {u"com.example.app|api.example.com"_s, noon},
        {u"com.example.app|Example.COM"_s, noon},
        {u"com.example.app|myexample.com"_s, noon},
        {u"|example.com"_s, noon},
        {u"process:a|b|example.com"_s, noon},
        {u"com.example.app|"_s, noon},
        {u""_s, noon},
    };
    const struct
    {
        const char *name;
        HostMatch match;
        QStringList left;
    } rows[]{
        {"site alone",
         {u"example.com"_s, false},
         {u""_s, u"com.example.app|"_s, u"com.example.app|api.example.com"_s,
          u"com.example.app|myexample.com"_s}},
        {"site and subdomains",
         {u"example.com"_s, true},
         {u""_s, u"com.example.app|"_s, u"com.example.app|myexample.com"_s}},
        {"nothing stored under it", {u"example.org"_s, true}, sent.keys()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QMap<QString, Date> copy = sent;
        const qsizetype removed = HistoryEraser::eraseNotices(row.match, copy, noon, utc);
        EXPECT_EQ(copy.keys(), row.left);
        EXPECT_EQ(removed, sent.size() - row.left.size());
    }
}

TEST(HistoryEraserNotices, ClearsFromTheRangeStart)
{
    const QMap<QString, Date> sent{
        {u"a|hour.example"_s, noon.addingSeconds(-3'600)},
        {u"a|earlier.example"_s, noon.addingSeconds(-3'601)},
        {u"a|yesterday.example"_s, noon.addingSeconds(-12 * 3'600 - 1)},
    };
    const struct
    {
        HistoryRange range;
        qsizetype removed;
    } rows[]{{HistoryRange::hour, 1}, {HistoryRange::today, 2}, {HistoryRange::all, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(rawValue(row.range).toStdString());
        QMap<QString, Date> copy = sent;
        EXPECT_EQ(HistoryEraser::eraseNotices(row.range, copy, noon, utc), row.removed);
        EXPECT_EQ(copy.size(), sent.size() - row.removed);
    }
}

} // namespace
