#include "FilterControl/DestinationAppResolver.h"

#include "Support/QtPrinters.h"
#include "Traffic/TrafficStoreFixture.h"

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class DestinationAppResolverTest : public TrafficStoreFixture
{
protected:
    std::optional<DestinationApp> resolve(qint32 pid, const QString &name)
    {
        return resolver.resolve(row(pid, name, 0, 0), *store);
    }

    void add(qint32 pid, const QString &path)
    {
        processes.add({pid, 1, 1000, QFileInfo(path).fileName(), 1}, path);
    }

    std::unique_ptr<TrafficStore> store = makeStore();
    DestinationAppResolver resolver{processes};
};

TEST_F(DestinationAppResolverTest, NamesTheAppAndTellsBrowsersAndTheSystem)
{
    struct Case
    {
        const char *name;
        std::optional<QString> executable;
        QString process;
        std::optional<DestinationApp> app;
    };
    const Case cases[] = {
        {"a tool", u"/usr/bin/curl"_s, u"curl"_s, DestinationApp{u"curl"_s, false, false}},
        {"a browser", u"/usr/lib/firefox-esr/firefox-esr"_s, u"firefox-esr"_s,
         DestinationApp{u"firefox-esr"_s, true, false}},
        {"a system daemon", u"/usr/sbin/chronyd"_s, u"chronyd"_s,
         DestinationApp{u"chronyd"_s, false, true}},
        // Another user's process whose executable cannot be read counts as the system's.
        {"an unreadable executable", std::nullopt, u"resolved"_s,
         DestinationApp{u"resolved"_s, false, true}},
        {"the app itself", u"/usr/bin/zoradur-app"_s, u"zoradur-app"_s, std::nullopt},
        {"the command-line tool", u"/usr/local/bin/zoradur"_s, u"zoradur"_s, std::nullopt},
    };
    qint32 pid = 100;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ++pid;
        if (row.executable)
            add(pid, *row.executable);
        EXPECT_EQ(resolve(pid, row.process), row.app);
    }
}

TEST_F(DestinationAppResolverTest, RemembersAnswersUntilTheCacheOutgrowsItsLimit)
{
    add(7, u"/usr/sbin/chronyd"_s);
    EXPECT_EQ(resolve(7, u"chronyd"_s), (DestinationApp{u"chronyd"_s, false, true}));
    // The pid is asked of the table once; a later sample of it is answered from the cache.
    const qsizetype asked = processes.pathRequests.size();
    processes.remove(7);
    EXPECT_EQ(resolve(7, u"chronyd"_s), (DestinationApp{u"chronyd"_s, false, true}));
    EXPECT_EQ(processes.pathRequests.size(), asked);
    EXPECT_EQ(resolver.cacheSize(), 1);

    for (qint32 pid = 1000; resolver.cacheSize() < DestinationAppResolver::cacheLimit; ++pid)
        EXPECT_TRUE(resolve(pid, u"worker"_s));
    resolver.trimCache();
    EXPECT_EQ(resolver.cacheSize(), DestinationAppResolver::cacheLimit);
    EXPECT_TRUE(resolve(99'999, u"worker"_s));
    resolver.trimCache();
    EXPECT_EQ(resolver.cacheSize(), 0);
}

} // namespace
