// The app's Protection monitor hands its index to the filter's own service through the
// approval center, end to end.

#include "FilterTestHost.h"

#include "Approvals/ApprovalCenter.h"
#include "FakeHttpFetch.h"
#include "FakeNotifier.h"
#include "FilterModel/ProtectionIndex.h"
#include "FilterModel/ProtectionIndexHolder.h"
#include "Ipc/FilterServiceClient.h"
#include "Models/UserDefaults.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionStore.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(ProtectionDelivery, TheFilterEnforcesTheIndexTheAppBuilt)
{
    FilterTestHost host;
    ProtectionIndexHolder holder(host.folder.file(u"filter-protection.index"_s));
    host.server->setProtection({[&holder] { return holder.digest(); },
                                [&holder](QByteArrayView data) {
                                    return holder.install(data);
                                }});

    // The app's side: a store with an index on disk.
    const QString lists = host.folder.file(u"app/Protection"_s);
    ASSERT_TRUE(QDir().mkpath(lists));
    const auto fetch = std::make_shared<FakeHttpFetch>();
    ProtectionUpdater updater(lists, fetch);
    ProtectionIndex::List list;
    list.slot = {1, u"example"_s, u"Example"_s, ProtectionCategory::threat, 1, std::nullopt};
    list.entries = {u"bad.example"_s};
    QFile file(updater.indexFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ProtectionIndex::build({list}, host.clock.now()));
    file.close();
    UserDefaults defaults(host.folder.file(u"app/defaults.ini"_s));
    ProtectionStore store(updater, defaults, host.clock, Calendar(QTimeZone::utc()));
    ASSERT_TRUE(store.index());

    FilterService names;
    const FilterServiceClient client(names, host.folder.file(u"run"_s),
                                     FilterTestHost::clientRequirement(), std::nullopt);
    ApprovalCenter approvals(client, host.clock);
    ApprovalCenterProtectionLink link(approvals);
    FakeNotifier notifier;
    ProtectionMonitor::Hooks hooks;
    hooks.filterOn = [] {
        return true;
    };
    hooks.preferences = [] {
        return std::optional<SavedPreferences>(SavedPreferences{});
    };
    ProtectionMonitor monitor(store, notifier, host.clock, hooks, &link);
    bool finished = false;
    QObject::connect(&monitor, &ProtectionMonitor::deliveryFinished, [&] { finished = true; });

    EXPECT_EQ(holder.digest(), u""_s);
    monitor.tick(host.clock.now());
    ASSERT_TRUE(spinUntil([&] { return finished; }, 20s));
    EXPECT_EQ(holder.digest(), store.index()->digest());
    EXPECT_EQ(monitor.deliveredDigest(), store.index()->digest());
    ASSERT_TRUE(holder.index());
    EXPECT_TRUE(
        holder.index()->match(u"www.bad.example"_s, std::nullopt, ProtectionCategories::threats()));
}
