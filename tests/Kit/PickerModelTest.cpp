#include "Kit/PickerModel.h"

#include "Support/QtPrinters.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

QVariantList options(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariantMap{{u"value"_s, i}, {u"title"_s, u"Option %1"_s.arg(i)}});
    return list;
}

QStringList titles(const PickerModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.data(model.index(row), PickerModel::TitleRole).toString());
    return result;
}

TEST(PickerModel, LongListsAndPromptsGetASearchField)
{
    struct Row
    {
        const char *name;
        int options;
        QString prompt;
        bool search;
        double height;
    };
    const Row rows[] = {
        {"ten options", 10, {}, false, 280},
        {"eleven options, capped height", 11, {}, true, 280},
        {"a prompt on a short list", 2, u"Find a country"_s, true, 68},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PickerModel model;
        model.setOptions(options(row.options));
        model.setSearchPrompt(row.prompt);
        EXPECT_EQ(model.showsSearch(), row.search);
        if (row.search) {
            EXPECT_EQ(model.promptText(), row.prompt.isEmpty() ? u"Search"_s : row.prompt);
            EXPECT_DOUBLE_EQ(model.listHeight(), row.height);
        }
    }
}

TEST(PickerModel, RowsAreRounderAtTheEndsOfAShortList)
{
    EXPECT_EQ(PickerModel::cornerRadii(0, 10, false), std::make_pair(14.0, 6.0));
    EXPECT_EQ(PickerModel::cornerRadii(5, 10, false), std::make_pair(6.0, 6.0));
    EXPECT_EQ(PickerModel::cornerRadii(9, 10, false), std::make_pair(6.0, 14.0));
    EXPECT_EQ(PickerModel::cornerRadii(0, 1, false), std::make_pair(14.0, 14.0));
    EXPECT_EQ(PickerModel::cornerRadii(0, 11, true), std::make_pair(6.0, 6.0));
}

TEST(PickerModel, SearchIgnoresCaseAndAccentsAndSaysWhenNothingMatches)
{
    PickerModel model;
    model.setOptions({QVariantMap{{u"value"_s, u"fr"_s}, {u"title"_s, u"Côte d’Azur"_s}},
                      QVariantMap{{u"value"_s, u"de"_s}, {u"title"_s, u"Berlin"_s}}});
    model.setSearch(u"COTE"_s);
    EXPECT_EQ(titles(model), QStringList{u"Côte d’Azur"_s});
    model.setSearch(u"zzz"_s);
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(model.showsNoResults());
    model.setSearch({});
    EXPECT_EQ(model.count(), 2);
    EXPECT_FALSE(model.showsNoResults());
    // The search is used as typed: a trailing space is part of it.
    model.setSearch(u"Berlin "_s);
    EXPECT_EQ(model.count(), 0);

    PickerModel empty;
    EXPECT_FALSE(empty.showsNoResults());
}

TEST(PickerModel, TriggerShowsTheSelectedTitleOrADash)
{
    PickerModel model;
    model.setOptions(options(3));
    model.setSelection(1);
    EXPECT_EQ(model.selectedTitle(), u"Option 1"_s);
    EXPECT_TRUE(model.data(model.index(1), PickerModel::SelectedRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), PickerModel::SelectedRole).toBool());
    // Values compare by equality across number types.
    model.setSelection(2.0);
    EXPECT_EQ(model.selectedTitle(), u"Option 2"_s);
    model.setSelection(u"none"_s);
    EXPECT_EQ(model.selectedTitle(), u"—"_s);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_FALSE(model.data(model.index(row), PickerModel::SelectedRole).toBool());
}

} // namespace
} // namespace zoradur
