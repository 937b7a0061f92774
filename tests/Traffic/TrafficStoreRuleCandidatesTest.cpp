#include "TrafficStoreFixture.h"

#include "Support/SpinUntil.h"

#include <QCoreApplication>
#include <QDir>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TrafficStoreRuleCandidates : public TrafficStoreFixture
{ };

TEST_F(TrafficStoreRuleCandidates, MergesItsSourcesAndFollowsTheirChanges)
{
    const auto store = makeStore();
    const QList<ProfileRuleCandidate> agentsOnly = store->ruleCandidates();
    EXPECT_TRUE(std::any_of(agentsOnly.cbegin(), agentsOnly.cend(), [](const auto &candidate) {
        return candidate.id == u"agent:claude"_s;
    }));

    store->modifyPreferences([](SavedPreferences &preferences) {
        preferences.rules.insert(u"Work"_s, {{u"process:tool"_s, true}});
    });
    const QList<ProfileRuleCandidate> withSaved = store->ruleCandidates();
    EXPECT_EQ(withSaved.size(), agentsOnly.size() + 1);

    store->setInstalledRuleApps(
        {{u"owner:com.example.app"_s, u"Example"_s, u"App and its helpers"_s, {}}});
    EXPECT_EQ(store->ruleCandidates().size(), withSaved.size() + 1);
}

TEST_F(TrafficStoreRuleCandidates, ScansTheHomeApplicationsFolderOffTheMainThread)
{
    const QDir home(folder.path());
    ASSERT_TRUE(home.mkpath(u"Applications/Notes.app"_s));
    bundles.identifiers.insert(home.filePath(u"Applications/Notes.app"_s), u"com.example.notes"_s);
    const auto store = makeStore();
    store->refreshInstalledRuleApps(folder.path());
    ASSERT_TRUE(spinUntil([&] { return !store->installedRuleApps().isEmpty(); }));
    ASSERT_EQ(store->installedRuleApps().size(), 1);
    EXPECT_EQ(store->installedRuleApps().first().id, u"owner:com.example.notes"_s);
}

TEST_F(TrafficStoreRuleCandidates, AMonitoringStoreThatRecordsHistoryScansOnceStarted)
{
    TemporaryFolder home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u"Applications/Notes.app"_s));
    bundles.identifiers.insert(home.file(u"Applications/Notes.app"_s), u"com.example.notes"_s);
    for (const bool recordHistory : {true, false}) {
        SCOPED_TRACE(recordHistory ? "records history" : "keeps no history");
        const auto store = std::make_unique<TrafficStore>(
                dependencies(),
                TrafficStore::Options{folder.path(), true, recordHistory, true, home.path()});
        // Nothing is scanned while the store is being made.
        EXPECT_TRUE(store->installedRuleApps().isEmpty());
        EXPECT_EQ(spinUntil([&] { return !store->installedRuleApps().isEmpty(); },
                            std::chrono::milliseconds(recordHistory ? 5000 : 300)),
                  recordHistory);
    }

    // A store gone before its first turn of the event loop leaves the scan undone.
    bundles.identifierRequests.clear();
    std::make_unique<TrafficStore>(dependencies(),
                                   TrafficStore::Options{folder.path(), true, true, true,
                                                         home.path()})
            .reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bundles.identifierRequests.isEmpty());
}

} // namespace
