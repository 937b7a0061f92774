#include "Approvals/NewAppReview.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);

NewAppSighting sighting(const QString &app, double firstAgo, double lastAgo, qint64 connections = 1,
                        QStringList destinations = {})
{
    return NewAppSighting{app,
                          app + u"-process"_s,
                          now.addingSeconds(-firstAgo),
                          now.addingSeconds(-lastAgo),
                          connections,
                          std::move(destinations)};
}

struct Review
{
    test::TemporaryFolder folder;
    QString file = folder.file(u"new-apps.json"_s);
};

} // namespace

TEST(NewAppReview, MergesSightingsOfOneAppIntoOneItem)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    review.merge({sighting(u"com.a"_s, 50, 40, 3, {u"a"_s, u"b"_s, u"c"_s}),
                  sighting(u"com.a"_s, 90, 10, 2, {u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s})},
                 now);
    ASSERT_EQ(review.items().size(), 1);
    const NewAppSighting &item = review.items().first();
    EXPECT_EQ(item.process, u"com.a-process"_s);
    EXPECT_EQ(item.first, now.addingSeconds(-90));
    EXPECT_EQ(item.last, now.addingSeconds(-10));
    EXPECT_EQ(item.connections, 3);
    EXPECT_EQ(item.destinations, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

TEST(NewAppReview, CutsNewItemsDestinationsAndKeepsNoneForBrowsers)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    const QStringList seven{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
    review.merge(
        {sighting(u"org.mozilla.firefox"_s, 5, 5, 1, seven), sighting(u"com.b"_s, 6, 6, 1, seven)},
        now);
    ASSERT_EQ(review.items().size(), 2);
    EXPECT_TRUE(review.items().at(0).destinations.isEmpty());
    EXPECT_EQ(review.items().at(1).destinations.size(), 5);
}

TEST(NewAppReview, ForgetsItemsAfterThirtyDaysAndOrdersNewestFirst)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    review.merge({sighting(u"old"_s, 9e6, NewAppReview::keptSeconds + 1),
                  sighting(u"edge"_s, 9e6 + 1, NewAppReview::keptSeconds),
                  sighting(u"new"_s, 5, 5)},
                 now);
    QStringList apps;
    for (const NewAppSighting &item : review.items())
        apps.append(item.app);
    EXPECT_EQ(apps, (QStringList{u"new"_s, u"edge"_s}));
}

TEST(NewAppReview, DismissedAppsStayAwayUntilTheDismissalIsForgotten)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    review.dismiss(u"app0"_s, now.addingSeconds(-1000));
    for (int i = 1; i <= NewAppReview::maximumDismissals; ++i)
        review.dismiss(u"app"_s + QString::number(i), now.addingSeconds(i));
    EXPECT_EQ(review.dismissed().size(), NewAppReview::maximumDismissals);
    EXPECT_FALSE(review.dismissed().contains(u"app0"_s));
    review.merge({sighting(u"app0"_s, 1, 1), sighting(u"app7"_s, 1, 1)}, now);
    ASSERT_EQ(review.items().size(), 1);
    EXPECT_EQ(review.items().first().app, u"app0"_s);
}

TEST(NewAppReview, AMergeThatChangesNothingWritesNothingAndTellsNobody)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    review.dismiss(u"com.a"_s, now);
    QFile::remove(fixture.file);
    int changes = 0;
    QObject::connect(&review, &NewAppReview::itemsChanged, [&changes] { ++changes; });
    review.merge({sighting(u"com.a"_s, 1, 1)}, now);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(QFile::exists(fixture.file));
}

TEST(NewAppReview, SavesAndLoadsItsFile)
{
    Review fixture;
    {
        NewAppReview review(fixture.file, true);
        review.merge({sighting(u"com.a"_s, 10.25, 5.5, 2, {u"x.example"_s})}, now);
        review.dismiss(u"com.b"_s, now);
    }
    const QByteArray bytes = fixture.folder.read(u"new-apps.json"_s);
    EXPECT_TRUE(bytes.contains("\"first\":\"2025-06-15T15:06:29Z\"")) << bytes.toStdString();
    NewAppReview reloaded(fixture.file, true);
    ASSERT_EQ(reloaded.items().size(), 1);
    EXPECT_EQ(reloaded.items().first().destinations, QStringList{u"x.example"_s});
    EXPECT_EQ(reloaded.dismissed().value(u"com.b"_s), now);
}

TEST(NewAppReview, MovesAnUndecodableFileAsideBeforeTheFirstSave)
{
    Review fixture;
    // Without "dismissed" the file does not decode.
    fixture.folder.write(u"new-apps.json"_s, R"({"items":[]})");
    NewAppReview review(fixture.file, true);
    EXPECT_TRUE(review.items().isEmpty());
    EXPECT_EQ(fixture.folder.read(u"new-apps.json.corrupt"_s), QByteArray(R"({"items":[]})"));
    review.dismiss(u"com.a"_s, now);
    EXPECT_TRUE(fixture.folder.exists(u"new-apps.json"_s));
}

TEST(NewAppReview, NeverOverwritesAFileItCouldNotMoveAside)
{
    Review fixture;
    fixture.folder.write(u"new-apps.json"_s, "garbage");
    NewAppReview review(fixture.file, false);
    review.dismiss(u"com.a"_s, now);
    EXPECT_EQ(fixture.folder.read(u"new-apps.json"_s), QByteArray("garbage"));
}

TEST(NewAppReview, ListsOnlyItemsWithoutARuleInTheActiveProfile)
{
    Review fixture;
    NewAppReview review(fixture.file, true);
    const QString longKey = u"process:a-very-long-process-name-indeed"_s;
    review.merge(
        {sighting(u"com.other"_s, 1, 1), sighting(u"com.ruled"_s, 2, 2), sighting(longKey, 3, 3)},
        now);
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::work;
    preferences.rules[NetworkProfile::work.rawValue][u"com.ruled"_s] = false;
    preferences.rules[NetworkProfile::work.rawValue][longKey.left(23)] = true;
    preferences.rules[NetworkProfile::essentials.rawValue][u"com.other"_s] = true;
    const QList<NewAppSighting> listed = review.withoutRule(preferences);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().app, u"com.other"_s);
}
