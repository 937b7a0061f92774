#include "Approvals/NewAppPolicy.h"

#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

using Mode = NewAppPolicy::Mode;

TEST(NewAppPolicy, CodesEachModeAsItsRawValueInDeclarationOrder)
{
    const std::array expected{std::pair{Mode::allow, u"allow"_s},
                              std::pair{Mode::alert, u"alert"_s}, std::pair{Mode::ask, u"ask"_s},
                              std::pair{Mode::block, u"block"_s}};
    const auto cases = allCases<Mode>();
    ASSERT_EQ(cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second.toStdString());
        EXPECT_EQ(cases[i], expected[i].first);
        EXPECT_EQ(json::encode(expected[i].first)->toString(), expected[i].second);
        EXPECT_EQ(json::decode<Mode>(expected[i].second), expected[i].first);
    }
}

TEST(NewAppPolicy, RefusesTextThatDiffersFromARawValue)
{
    for (const QString &text : {u"Allow"_s, u"ASK"_s, u""_s, u"allow "_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(fromRawValue<Mode>(text).has_value());
        EXPECT_FALSE(json::decode<Mode>(text).ok());
    }
}
