#include "Models/TextMatch.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(TextMatch, IgnoresCaseAndDiacritics)
{
    EXPECT_TRUE(TextMatch::contains(u"Café Hotspot", u"cafe hot"));
    EXPECT_TRUE(TextMatch::equals(u"Ångström", u"angstrom"));
    EXPECT_FALSE(TextMatch::contains(u"Cafe", u"cafes"));
}
