#include "Models/BandwidthRange.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(BandwidthRange, StoresItsCasesByRawValue)
{
    EXPECT_EQ(allCases<BandwidthRange>(),
              (std::array {BandwidthRange::live, BandwidthRange::hour, BandwidthRange::day,
                           BandwidthRange::week, BandwidthRange::month}));
    EXPECT_EQ(rawValue(BandwidthRange::live), u"5 Minutes"_s);
    EXPECT_EQ(fromRawValue<BandwidthRange>(u"Week"), BandwidthRange::week);
    EXPECT_FALSE(fromRawValue<BandwidthRange>(u"week"));
    EXPECT_FALSE(fromRawValue<BandwidthRange>(u"Year"));
}
