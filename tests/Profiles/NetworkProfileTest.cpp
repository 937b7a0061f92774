#include "Profiles/NetworkProfile.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(NetworkProfile, CodesAsTheBareIdAndReadsAnyText)
{
    EXPECT_EQ(json::encode(NetworkProfile::essentials)->toString(), u"Travel"_s);
    EXPECT_EQ(json::decode<NetworkProfile>(QJsonValue(u"Custom-1A2B3C4D"_s)),
              NetworkProfile{u"Custom-1A2B3C4D"_s});
    using Profiles = QMap<QString, NetworkProfile>;
    EXPECT_FALSE(json::decodeBytes<Profiles>(R"({"p":{"rawValue":"Work"}})").ok());
}

TEST(NetworkProfile, KnowsTheThreeBuiltInIdsCaseSensitively)
{
    struct Row
    {
        QString id;
        bool builtIn;
    };
    const Row rows[] = {
        {u"Travel"_s, true},      {u"Work"_s, true},  {u"Unrestricted"_s, true},
        {u"Essentials"_s, false}, {u"work"_s, false}, {u"Custom-1A2B3C4D"_s, false},
        {u""_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(NetworkProfile{row.id}.isBuiltIn(), row.builtIn);
    }
    EXPECT_EQ(NetworkProfile::work.rawValue, u"Work"_s);
    EXPECT_EQ(NetworkProfile::unrestricted.rawValue, u"Unrestricted"_s);
}
