#include "Models/RelativeTime.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(RelativeTime, NamesTheLargestWholeUnit)
{
    const struct
    {
        double offset;
        const char *text;
    } cases[]{
        {0, "now"},
        {-0.5, "now"},
        {-1, "1 second ago"},
        {-59, "59 seconds ago"},
        {-3'600, "1 hour ago"},
        {-86'400, "yesterday"},
        {-2 * 86'400, "2 days ago"},
        {-8 * 86'400, "last week"},
        {-400 * 86'400, "last year"},
        {7'200, "in 2 hours"},
        {86'400, "tomorrow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(RelativeTime::named(now.addingSeconds(c.offset), now, english),
                  QString::fromUtf8(c.text));
    }
}
