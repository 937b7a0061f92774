#include "Shell/WiFiAttentionText.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(WiFiAttentionText, EachCaseHasItsOwnSentence)
{
    struct Row
    {
        WiFiAttention attention;
        QString text;
    };
    // The apostrophes are U+2019 and the ellipsis U+2026, byte for byte.
    const Row rows[] = {
        {WiFiAttention::connecting, u"Connecting to Wi-Fi\u2026"_s},
        {WiFiAttention::signIn, u"This Wi-Fi wants you to sign in"_s},
        {WiFiAttention::noAddress,
         u"Connected, but the router hasn\u2019t given this computer an address"_s},
        {WiFiAttention::noInternet, u"Connected, but the internet isn\u2019t reachable"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(wifiAttentionText(row.attention), row.text);
    }
}

} // namespace
} // namespace zoradur
