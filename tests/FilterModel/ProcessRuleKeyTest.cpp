#include "FilterModel/ProcessRuleKey.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProcessRuleKey, LongProcessKeysAlsoAnswerToTheirFifteenCharacterCut)
{
    struct Row
    {
        QString key;
        QStringList keys;
    };
    const Row rows[] = {
            {u"process:com.example.helper-agent"_s,
             {u"process:com.example.helper-agent"_s, u"process:com.example.hel"_s}},
            {u"process:exactly15chars12"_s.left(23), {u"process:exactly15chars1"_s}},
            {u"process:short"_s, {u"process:short"_s}},
            {u"org.mozilla.firefox.with.a.long.name"_s, {u"org.mozilla.firefox.with.a.long.name"_s}},
            // Characters, not UTF-16 units: the emoji and the accented letter count once each.
            {u"process:😀é0123456789abcdef"_s, {u"process:😀é0123456789abcdef"_s, u"process:😀é0123456789abc"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(ProcessRuleKey::keys(row.key), row.keys);
    }
}
