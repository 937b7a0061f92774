#include "FilterModel/ProfileRuleIdentity.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProfileRuleIdentity, FindsTheOutermostContainingApplication)
{
    struct Row
    {
        const char *name;
        QString path;
        std::optional<QString> app;
    };
    const Row rows[] = {
        {"executable in a bundle", u"/Applications/Editor.app/Contents/MacOS/Editor"_s,
         u"/Applications/Editor.app"_s},
        {"the bundle itself", u"/Applications/Editor.app"_s, u"/Applications/Editor.app"_s},
        {"nested bundle",
         u"/Applications/Editor.app/Contents/Helpers/Helper.app/Contents/MacOS/Helper"_s,
         u"/Applications/Editor.app"_s},
        {"no bundle", u"/usr/local/bin/tool"_s, std::nullopt},
        {"name only looks like one", u"/opt/Editor.app.old/tool"_s, std::nullopt},
        {"relative", u"Applications/Editor.app"_s, std::nullopt},
        {"parent component", u"/Applications/../Editor.app/Contents"_s, std::nullopt},
        {"parent component after the bundle", u"/Applications/Editor.app/../../x"_s, std::nullopt},
        {"current component", u"/Applications/./Editor.app"_s, std::nullopt},
        {"empty component", u"//Editor.app"_s, std::nullopt},
        {"root", u"/"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(containingAppPath(row.path), row.app);
    }
}
