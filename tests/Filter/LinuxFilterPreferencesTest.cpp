#include "FilterTestHost.h"

#include "Ipc/FilterConfigurationNotice.h"
#include "Ipc/FilterServiceClient.h"
#include "Platform/Linux/LinuxFilterPreferences.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::spinUntil;

const qint64 me = QCoreApplication::applicationPid();
const qint64 someoneElse = me + 1;

// Counts the announcements of a preferences object.
struct Announcements
{
    explicit Announcements(FilterPreferences &preferences)
    {
        QObject::connect(&preferences, &FilterPreferences::configurationChanged, &context,
                         [this] { ++count; });
    }

    // Whether another one comes within a while; the announcements settle within 100 ms.
    bool moreWithin(int expected)
    {
        return spinUntil([&] { return count > expected; }, 500ms);
    }

    QObject context;
    int count = 0;
};

} // namespace

TEST(LinuxFilterPreferences, AnnouncesChangesOfOtherProcessesOnceTheySettle)
{
    test::FilterTestHost host;
    FilterService names;
    const QString run = host.folder.file(u"run"_s);
    const FilterServiceClient client(names, run, test::FilterTestHost::clientRequirement(),
                                     std::nullopt);
    LinuxFilterPreferences preferences(client, nullptr, 100ms);
    Announcements announcements(preferences);

    // A save through the filter's service leaves a notice naming this process: not announced.
    QObject context;
    std::optional<std::optional<FilterError>> saved;
    preferences.save({{u"enabled"_s, true}}, true, &context,
                     [&](std::optional<FilterError> error) { saved = error; });
    ASSERT_TRUE(spinUntil([&] { return saved.has_value(); }, 10s));
    ASSERT_EQ(*saved, std::nullopt);
    const std::optional<FilterConfigurationNotice::Notice> notice =
        FilterConfigurationNotice::read(run);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->changedBy, me);
    EXPECT_FALSE(announcements.moreWithin(0));

    // Three changes by another process close together make one announcement.
    for (int change = 0; change < 3; ++change)
        ASSERT_TRUE(FilterConfigurationNotice::post(run, someoneElse));
    EXPECT_TRUE(spinUntil([&] { return announcements.count == 1; }));
    EXPECT_FALSE(announcements.moreWithin(1));
}

TEST(LinuxFilterPreferences, FollowsTheFiltersFolderAsTheFilterStopsAndStarts)
{
    test::TemporaryFolder folder;
    FilterService names;
    const QString run = folder.file(u"run"_s);
    const FilterServiceClient client(names, run, test::FilterTestHost::clientRequirement(),
                                     std::nullopt);
    // The filter has not started yet: its folder does not exist.
    LinuxFilterPreferences preferences(client, nullptr, 100ms);
    Announcements announcements(preferences);

    ASSERT_TRUE(QDir().mkdir(run));
    ASSERT_TRUE(FilterConfigurationNotice::post(run, someoneElse));
    EXPECT_TRUE(spinUntil([&] { return announcements.count == 1; }));

    // A restart makes a fresh folder without a notice, which tells of no change.
    ASSERT_TRUE(QDir(run).removeRecursively());
    ASSERT_TRUE(QDir().mkdir(run));
    EXPECT_FALSE(announcements.moreWithin(1));
    ASSERT_TRUE(FilterConfigurationNotice::post(run, someoneElse));
    EXPECT_TRUE(spinUntil([&] { return announcements.count == 2; }));

    // A notice that cannot be read, or one of this process, announces nothing.
    folder.write(u"run/filter-configuration.changed"_s, "not a notice");
    ASSERT_TRUE(FilterConfigurationNotice::post(run, me));
    EXPECT_FALSE(announcements.moreWithin(2));
}
