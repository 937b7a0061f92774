#include "Explainer/ToolsStore.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// A tools store whose inventory answers when the test says so.
class ToolsStoreTest : public ::testing::Test
{
protected:
    test::ManualClock clock;
    QList<ExpertTools::SocketsDone> pending;
    ToolsStore store{clock, [this](QObject *, ExpertTools::SocketsDone done) {
                         pending.append(std::move(done));
                     }};

    SocketDestination row(qint32 pid, const QString &endpoint, double ageSeconds = 0,
                          const QString &state = {})
    {
        return {pid, u"app"_s, u"TCP"_s, endpoint, state, clock.now().addingSeconds(-ageSeconds)};
    }

    // Refreshes with these rows as the inventory's answer.
    void refresh(Result<QList<SocketDestination>> answer)
    {
        store.refreshSockets();
        ASSERT_EQ(pending.size(), 1);
        pending.takeFirst()(std::move(answer));
    }

    QStringList ids() const
    {
        QStringList ids;
        for (const SocketDestination &socket : store.sockets())
            ids.append(socket.id());
        return ids;
    }
};

} // namespace

TEST_F(ToolsStoreTest, MergesFreshRowsIntoTheRememberedOnesNewestFirst)
{
    refresh(QList{row(1, u"*:22"_s, 0, u"LISTEN"_s), row(2, u"a:1->b:443"_s, 0, u"SYN_SENT"_s)});
    clock.advance(60);
    refresh(QList{row(2, u"a:1->b:443"_s, 0, u"ESTABLISHED"_s), row(3, u"*:53"_s, 10)});

    EXPECT_EQ(ids(), (QStringList{u"2:TCP:a:1->b:443"_s, u"3:TCP:*:53"_s, u"1:TCP:*:22"_s}));
    EXPECT_EQ(store.sockets().first().state, u"ESTABLISHED"_s) << "the fresh row wins";
    EXPECT_EQ(store.sockets().first().date, clock.now());
    EXPECT_EQ(store.currentSocketIDs(), (QSet{u"2:TCP:a:1->b:443"_s, u"3:TCP:*:53"_s}));
    EXPECT_FALSE(store.busy());

    // An empty inventory closes every socket; the list still remembers them.
    refresh(QList<SocketDestination>{});
    EXPECT_TRUE(store.currentSocketIDs().isEmpty());
    EXPECT_EQ(store.sockets().size(), 3);
}

TEST_F(ToolsStoreTest, ForgetsSocketsADayOldAndKeepsTheNewestThousand)
{
    refresh(QList{row(1, u"*:1"_s, ToolsStore::socketMemory - 1), row(2, u"*:2"_s, 0),
                  row(3, u"*:3"_s, -30)});
    clock.advance(1);
    refresh(QList<SocketDestination>{});
    EXPECT_EQ(ids(), (QStringList{u"3:TCP:*:3"_s, u"2:TCP:*:2"_s}))
        << "a row exactly a day old goes, one from the future stays";

    QList<SocketDestination> many;
    for (int index = 0; index < 1200; ++index)
        many.append(row(100 + index, u"*:80"_s, index + 0.5));
    refresh(many);
    ASSERT_EQ(store.sockets().size(), ToolsStore::socketLimit);
    EXPECT_EQ(store.sockets().first().pid, 3);
    EXPECT_EQ(store.sockets().at(2).pid, 2) << "a remembered row among the newest stays";
    EXPECT_EQ(store.sockets().last().pid, 100 + ToolsStore::socketLimit - 3);
}

TEST_F(ToolsStoreTest, TwoFreshRowsOfOneSocketGiveTheLaterOne)
{
    refresh(QList{row(1, u"*:22"_s, 0, u"SYN_SENT"_s), row(1, u"*:22"_s, 0, u"LISTEN"_s)});
    ASSERT_EQ(store.sockets().size(), 1);
    EXPECT_EQ(store.sockets().first().state, u"LISTEN"_s);
}

TEST_F(ToolsStoreTest, AFailedInventoryKeepsTheListAndSaysWhy)
{
    refresh(QList{row(1, u"*:22"_s)});
    int busy = 0;
    QObject::connect(&store, &ToolsStore::busyChanged, [&] { ++busy; });
    refresh(Result<QList<SocketDestination>>::failure(u"Socket inventory unavailable: no"_s));
    EXPECT_EQ(store.output(), u"Socket inventory unavailable: no"_s);
    EXPECT_EQ(ids(), QStringList{u"1:TCP:*:22"_s});
    EXPECT_EQ(store.currentSocketIDs(), QSet{u"1:TCP:*:22"_s});
    EXPECT_FALSE(store.busy());
    EXPECT_EQ(busy, 2) << "on for the run, off at its end";
}

TEST_F(ToolsStoreTest, ChoicesNotifyOnlyWhenTheyChange)
{
    int filter = 0;
    int section = 0;
    QObject::connect(&store, &ToolsStore::filterChanged, [&] { ++filter; });
    QObject::connect(&store, &ToolsStore::sectionChanged, [&] { ++section; });
    EXPECT_EQ(store.section(), u"History"_s);
    store.setFilter(u"curl"_s);
    store.setFilter(u"curl"_s);
    store.setSection(u"Connections"_s);
    store.setSection(u"Connections"_s);
    EXPECT_EQ(filter, 1);
    EXPECT_EQ(section, 1);
}
