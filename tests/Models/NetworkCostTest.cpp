#include "Models/NetworkCost.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(NetworkCost, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(allCases<NetworkCost>(),
              (std::array {NetworkCost::automatic, NetworkCost::metered, NetworkCost::unmetered}));
    for (const NetworkCost cost : allCases<NetworkCost>())
        EXPECT_EQ(fromRawValue<NetworkCost>(rawValue(cost)), cost);
    EXPECT_EQ(rawValue(NetworkCost::unmetered), u"unmetered"_s);
    for (const QString &text : {u"Metered"_s, u"METERED"_s, u" metered"_s, u""_s})
        EXPECT_FALSE(fromRawValue<NetworkCost>(text)) << text.toStdString();
}

TEST(NetworkCost, MeteredFollowsTheChoiceOrTheSystemMark)
{
    struct Row
    {
        NetworkCost cost;
        bool systemMark;
        bool metered;
        QString source;
    };
    const Row rows[] = {
        {NetworkCost::automatic, true, true, u"macOS"_s},
        {NetworkCost::automatic, false, false, u"macOS"_s},
        {NetworkCost::metered, false, true, u"you"_s},
        {NetworkCost::metered, true, true, u"you"_s},
        {NetworkCost::unmetered, true, false, u"you"_s},
        {NetworkCost::unmetered, false, false, u"you"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.cost).toStdString() + (row.systemMark ? " marked" : " unmarked"));
        EXPECT_EQ(NetworkCosts::isMetered(row.cost, row.systemMark), row.metered);
        const QVariantMap status = NetworkCosts::meteredStatus(row.cost, row.systemMark);
        EXPECT_EQ(status,
                  (QVariantMap {{u"metered"_s, row.metered},
                                {u"osMetered"_s, row.systemMark},
                                {u"meteredSource"_s, row.source}}));
    }
}
