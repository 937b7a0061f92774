#include "FilterControl/FilterErrorText.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(FilterErrorText, SystemExtensionCodesHaveTheirOwnWords)
{
    const QString damaged = u"This copy of Zoradur can’t install its network filter. Download "
                            u"Zoradur again from "_s
        + productDownloadSite + u"."_s;
    struct Row
    {
        qint64 code;
        QString expected;
    };
    const Row rows[] = {
        {2, damaged},
        {4, damaged},
        {8, damaged},
        {9, damaged},
        {3, u"Move Zoradur to the Applications folder, open it from there, and try again."_s},
        {10, u"This computer’s settings don’t allow new system extensions. If it is managed by an "
             u"organisation, ask its administrator."_s},
        {11, u"The request was cancelled. Nothing changed."_s},
        {13, u"macOS needs an administrator to approve this. Try again and enter an "
             u"administrator’s password."_s},
        {5, u"own words"_s},
        {6, u"own words"_s},
        {7, u"own words"_s},
        {12, u"own words"_s},
        {99, u"own words"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(filterErrorText({FilterError::Domain::systemExtension, row.code, u"own words"_s}),
                  row.expected);
    }
}

TEST(FilterErrorText, OtherDomainsKeepTheirDescription)
{
    EXPECT_EQ(filterErrorText({FilterError::Domain::other, 11, u"Configuration is stale."_s}),
              u"Configuration is stale."_s);
}
