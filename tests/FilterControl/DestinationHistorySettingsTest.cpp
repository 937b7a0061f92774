#include "FilterControl/DestinationHistorySettings.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(DestinationHistorySettings, RoundTripsWithListsInTheirOrder)
{
    const DestinationHistorySettings settings{
        true, {u"Mail"_s, u"Slack"_s}, {u"Music"_s, u"Ärzte"_s}};
    const Result<QByteArray> bytes = json::encodeBytes(settings);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(json::decodeBytes<DestinationHistorySettings>(*bytes), settings);
    // Lists compare in order: the same names in another order are other settings.
    EXPECT_NE(settings,
              (DestinationHistorySettings{true, {u"Slack"_s, u"Mail"_s}, settings.excluded}));
}

TEST(DestinationHistorySettings, RequiresAllThreeKeys)
{
    struct Row
    {
        const char *name;
        QByteArray json;
    };
    const Row rows[] = {
        {"no allApps", R"({"apps":[],"excluded":[]})"},
        {"no apps", R"({"allApps":false,"excluded":[]})"},
        {"null excluded", R"({"allApps":false,"apps":[],"excluded":null})"},
        {"apps not texts", R"({"allApps":false,"apps":[1],"excluded":[]})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(json::decodeBytes<DestinationHistorySettings>(row.json).ok());
    }
}
