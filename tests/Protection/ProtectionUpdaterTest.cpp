#include "Protection/ProtectionUpdater.h"

#include "FakeHttpFetch.h"
#include "FilterModel/ProtectionIndex.h"
#include "Protection/BlocklistSubscription.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date start = Date::fromSecondsSince1970(1'750'000'000);
const QString threatURL = u"https://lists.example/threat.txt"_s;
const QString subscriptionURL = u"https://lists.example/mine.txt"_s;

ProtectionList threatList(qint64 minimum = 2)
{
    return {u"threat"_s,
            u"Threat"_s,
            QUrl(threatURL),
            QUrl(threatURL),
            u"MIT"_s,
            ProtectionCategory::threat,
            ProtectionList::Group::threats,
            minimum};
}

ProtectionList subscribedList()
{
    return {u"sub-00000001"_s,
            u"Mine"_s,
            QUrl(subscriptionURL),
            QUrl(subscriptionURL),
            QString(),
            ProtectionCategory::blocklist,
            ProtectionList::Group::subscriptions,
            1};
}

// A list of n distinct names and the given number of unreadable lines.
QByteArray listOf(qint64 names, qint64 junk = 0)
{
    QByteArray text;
    text.reserve(names * 16);
    for (qint64 n = 0; n < names; ++n)
        text += "h" + QByteArray::number(n) + ".example\n";
    for (qint64 n = 0; n < junk; ++n)
        text += "not a host line\n";
    return text;
}

class ProtectionUpdaterRun : public ::testing::Test
{
protected:
    ProtectionState run(const QList<ProtectionList> &lists, bool force, Date now)
    {
        return updater.update(lists, force, now);
    }

    TemporaryFolder folder;
    std::shared_ptr<FakeHttpFetch> fetch = std::make_shared<FakeHttpFetch>();
    ProtectionUpdater updater{folder.path(), fetch};
};

} // namespace

TEST_F(ProtectionUpdaterRun, StoresAnAcceptedDownloadWithItsValidators)
{
    HttpResponse response = FakeHttpFetch::ok("a.example\nb.example\nbad line here\n", "\"v1\"");
    response.headers.append(
        std::pair<QByteArray, QByteArray>("Last-Modified", "Tue, 01 Jul 2025 10:00:00 GMT"));
    fetch->answers[threatURL] = response;

    const ProtectionState state = run({threatList()}, false, start);
    ASSERT_EQ(fetch->requests.size(), 1);
    EXPECT_EQ(fetch->lastHeader("User-Agent"), ProtectionUpdater::userAgent);
    EXPECT_TRUE(fetch->lastHeader("If-None-Match").isEmpty());
    EXPECT_EQ(fetch->requests.last().maximumBytes, ProtectionUpdater::maximumBytes);
    EXPECT_EQ(fetch->requests.last().timeoutMilliseconds, 60'000);

    const ProtectionListState &list = state.lists.value(u"threat"_s);
    EXPECT_EQ(list.etag, u"\"v1\""_s);
    EXPECT_EQ(list.lastModified, u"Tue, 01 Jul 2025 10:00:00 GMT"_s);
    EXPECT_EQ(list.checked, start);
    EXPECT_EQ(list.verified, start);
    EXPECT_EQ(list.updated, start);
    EXPECT_EQ(list.entries, 2);
    EXPECT_EQ(list.bytes, response.body.size());
    EXPECT_FALSE(list.error);
    EXPECT_FALSE(list.skipped); // kept for subscriptions only
    EXPECT_EQ(folder.read(u"threat.txt"_s), response.body);
    EXPECT_EQ(updater.loadState(), state);
    EXPECT_TRUE(folder.read(u"lists.json"_s).contains("\"checked\": \"2025-06-15T15:06:40Z\""));
}

TEST_F(ProtectionUpdaterRun, AsksOnlyWhenDueAndConditionallyWhenACopyExists)
{
    fetch->answers[threatURL] = FakeHttpFetch::ok(listOf(3), "\"v1\"");
    const ProtectionState first = run({threatList()}, false, start);

    (void)run({threatList()}, false, start.addingSeconds(60));
    EXPECT_EQ(fetch->requests.size(), 1);

    // A forced run still asks conditionally; not modified confirms the copy.
    fetch->answers[threatURL] = HttpResponse{304, {}, {}};
    const ProtectionState forced = run({threatList()}, true, start.addingSeconds(120));
    ASSERT_EQ(fetch->requests.size(), 2);
    EXPECT_EQ(fetch->lastHeader("If-None-Match"), "\"v1\"");
    const ProtectionListState &confirmed = forced.lists.value(u"threat"_s);
    EXPECT_EQ(confirmed.verified, start.addingSeconds(120));
    EXPECT_EQ(confirmed.updated, start);
    EXPECT_EQ(confirmed.entries, 3);

    (void)run({threatList()}, false, start.addingSeconds(120 + 85'799));
    EXPECT_EQ(fetch->requests.size(), 2);
    (void)run({threatList()}, false, start.addingSeconds(120 + 85'800));
    EXPECT_EQ(fetch->requests.size(), 3);

    // A deleted copy is fetched at once, and without validators.
    QFile::remove(folder.file(u"threat.txt"_s));
    fetch->answers[threatURL] = FakeHttpFetch::ok(listOf(3), "\"v2\"");
    (void)run({threatList()}, false, start.addingSeconds(120 + 85'860));
    ASSERT_EQ(fetch->requests.size(), 4);
    EXPECT_TRUE(fetch->lastHeader("If-None-Match").isEmpty());
    EXPECT_TRUE(folder.exists(u"threat.txt"_s));
    EXPECT_NE(first, ProtectionState{});
}

TEST_F(ProtectionUpdaterRun, RecordsFailuresAndKeepsTheLastGoodCopy)
{
    struct Case
    {
        const char *name;
        std::variant<HttpResponse, HttpFetchError> answer;
        bool haveCopy;
        QString error;
        bool retrySoon;
    };
    const QList<Case> cases{
        {"server error", HttpResponse{503, {}, {}}, true, u"HTTP 503"_s, true},
        {"not modified without a copy", HttpResponse{304, {}, {}}, false, u"HTTP 304"_s, true},
        {"not HTTP", HttpResponse{0, "x", {}}, true, u"HTTP 0"_s, true},
        {"network", HttpFetchError{HttpFetchError::Kind::failed, u"Host unreachable"_s}, true,
         u"Host unreachable"_s, true},
        {"empty body", FakeHttpFetch::ok({}), true, u"empty download"_s, false},
        {"web page", FakeHttpFetch::ok("<!DOCTYPE html><html>sign in</html>"), true,
         u"a web page, not a list"_s, false},
        {"oversized", FakeHttpFetch::ok(QByteArray(BlocklistSubscription::maximumBytes + 1, 'a')),
         true, u"larger than 16 MB"_s, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder scratch;
        auto scripted = std::make_shared<FakeHttpFetch>();
        const ProtectionUpdater local(scratch.path(), scripted);
        if (row.haveCopy) {
            scripted->answers[subscriptionURL] = FakeHttpFetch::ok("a.example\n", "\"v1\"");
            (void)local.update({subscribedList()}, false, start);
        }
        scripted->answers[subscriptionURL] = row.answer;
        const ProtectionState state =
            local.update({subscribedList()}, true, start.addingSeconds(10));
        const ProtectionListState &list = state.lists.value(u"sub-00000001"_s);
        EXPECT_EQ(list.error, row.error);
        EXPECT_EQ(list.retrySoon.value_or(false), row.retrySoon);
        EXPECT_EQ(list.checked, start.addingSeconds(10));
        if (row.haveCopy) {
            EXPECT_EQ(scratch.read(u"sub-00000001.txt"_s), "a.example\n");
            EXPECT_EQ(list.entries, 1);
            EXPECT_EQ(list.updated, start);
        }
    }
}

TEST_F(ProtectionUpdaterRun, RetriesServerFailuresSoonerThanRefusals)
{
    fetch->answers[threatURL] = FakeHttpFetch::ok(listOf(3));
    fetch->answers[subscriptionURL] = FakeHttpFetch::ok("a.example\n");
    (void)run({threatList(), subscribedList()}, false, start);

    fetch->answers[threatURL] = HttpResponse{503, {}, {}};
    fetch->answers[subscriptionURL] = FakeHttpFetch::ok("<html>login</html>");
    const Date failed = start.addingSeconds(90'000);
    (void)run({threatList(), subscribedList()}, false, failed);
    EXPECT_EQ(fetch->requests.size(), 4);

    (void)run({threatList(), subscribedList()}, false, failed.addingSeconds(2'999));
    EXPECT_EQ(fetch->requests.size(), 4);
    (void)run({threatList(), subscribedList()}, false, failed.addingSeconds(3'000));
    ASSERT_EQ(fetch->requests.size(), 5);
    EXPECT_EQ(fetch->requests.last().url.toString(), threatURL);
    (void)run({threatList(), subscribedList()}, false, failed.addingSeconds(85'800));
    EXPECT_EQ(fetch->requests.last().url.toString(), subscriptionURL);
}

TEST_F(ProtectionUpdaterRun, UnreadableStateMakesEveryListDueAndIsMovedAside)
{
    fetch->answers[threatURL] = FakeHttpFetch::ok(listOf(3));
    (void)run({threatList()}, false, start);
    folder.write(u"lists.json"_s, "{not json");
    EXPECT_EQ(updater.loadState(), ProtectionState{});
    EXPECT_TRUE(folder.exists(u"lists.json.corrupt"_s));

    (void)run({threatList()}, false, start.addingSeconds(60));
    EXPECT_EQ(fetch->requests.size(), 2);
}

TEST_F(ProtectionUpdaterRun, StateFileKeepsOtherListsAndForgetRemovesOne)
{
    fetch->answers[threatURL] = FakeHttpFetch::ok(listOf(3));
    fetch->answers[subscriptionURL] = FakeHttpFetch::ok("a.example\n");
    (void)run({threatList(), subscribedList()}, false, start);
    const ProtectionState later = run({threatList()}, false, start.addingSeconds(60));
    EXPECT_TRUE(later.lists.contains(u"sub-00000001"_s));
    EXPECT_EQ(later.lists.value(u"sub-00000001"_s).skipped, 0);

    const QByteArray before = folder.read(u"lists.json"_s);
    EXPECT_TRUE(before.contains("\n    \"lists\"")); // pretty printed
    updater.forget(u"unknown"_s);
    EXPECT_EQ(folder.read(u"lists.json"_s), before);
    updater.forget(u"sub-00000001"_s);
    EXPECT_FALSE(folder.exists(u"sub-00000001.txt"_s));
    EXPECT_FALSE(updater.loadState().lists.contains(u"sub-00000001"_s));
}

TEST_F(ProtectionUpdaterRun, ListIDsThatAreNoPlainFileNameNeverReachAPath)
{
    folder.write(u"victim.txt"_s, "keep");
    ProtectionList hostile = subscribedList();
    hostile.id = u"x/../victim"_s;
    fetch->answers[subscriptionURL] = FakeHttpFetch::ok("a.example\n");
    const ProtectionState state = run({hostile}, true, start);
    EXPECT_TRUE(fetch->requests.isEmpty());
    EXPECT_TRUE(state.lists.isEmpty());
    updater.forget(u"x/../victim"_s);
    EXPECT_EQ(folder.read(u"victim.txt"_s), "keep");
    for (const char *id : {"", "-x", "A", "a/b", "a.b", "tamrel-tif-mini", "sub-0a1b2c3d"})
        EXPECT_EQ(ProtectionUpdater::isSafeListID(QString::fromUtf8(id)),
                  QByteArray(id).startsWith("tamrel") || QByteArray(id).startsWith("sub"))
            << id;
}

// The build reads each copy block by block and hashes names as it meets them; the file it
// writes must be, byte for byte, the one built from the lists' parsed entries.
TEST_F(ProtectionUpdaterRun, BuildsTheIndexFromStoredCopiesAsFromTheirParsedEntries)
{
    const QByteArray threats = fixture(u"protection/hosts.txt"_s);
    const QByteArray mine =
        fixture(u"protection/adblock.txt"_s) + fixture(u"protection/odd-encodings.txt"_s);
    folder.write(u"threat.txt"_s, threats);
    folder.write(u"sub-00000001.txt"_s, mine);
    ProtectionList missing = threatList();
    missing.id = u"no-copy"_s;
    const QStringList known{u"Agent.Example."_s, u"agent.example"_s, u"203.0.113.1"_s};

    const auto index = updater.buildIndex({threatList(), missing, subscribedList()}, known, start);
    ASSERT_TRUE(index);

    const auto listed = [](const ProtectionList &list, quint8 number,
                           const BlocklistParser::Parsed &parsed) {
        return ProtectionIndex::List{
            {number, list.id, list.name, list.category, parsed.entries(), std::nullopt},
            parsed.domains + parsed.addresses};
    };
    const QByteArray expected = ProtectionIndex::build(
        {listed(threatList(), 1, BlocklistParser::parseUtf8(threats)),
         listed(subscribedList(), 3, BlocklistParser::parseUtf8(mine)),
         {{ProtectionUpdater::knownHostsSlot, ProtectionUpdater::knownHostsID,
           u"Hosts agents used before"_s, ProtectionCategory::known, 2, std::nullopt},
          {u"203.0.113.1"_s, u"agent.example"_s}}},
        start);
    EXPECT_EQ(folder.read(u"protection.index"_s), expected);
    EXPECT_EQ(index->slots().at(1).entries, BlocklistParser::parseUtf8(mine).entries());
    EXPECT_EQ(updater.loadState().built, start);
}

TEST(ProtectionUpdater, ValidationRefusesWhatCannotBeAList)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        ProtectionList list;
        qint64 previous;
        QString refusal; // empty: accepted
    };
    const QList<Case> cases{
        {"built-in halved", listOf(29'999), threatList(), 60'000,
         u"29999 entries, down from 60000"_s},
        {"built-in exactly half", listOf(30'000), threatList(), 60'000, {}},
        {"built-in under minimum", listOf(3), threatList(5), 0,
         u"only 3 entries, expected at least 5"_s},
        {"small list at the skip allowance", listOf(9'999, 1'000), threatList(), 0, {}},
        {"small list past the skip allowance", listOf(9'999, 1'001), threatList(), 0,
         u"1001 lines that aren't domains"_s},
        {"large list at a tenth skipped", listOf(20'000, 2'000), threatList(), 0, {}},
        {"large list past a tenth skipped", listOf(20'000, 2'001), threatList(), 0,
         u"2001 lines that aren't domains"_s},
        {"built-in html is judged by its minimum",
         "<html>\na.example\nb.example",
         threatList(),
         0,
         {}},
        {"subscription under the shrink floor", "a.example", subscribedList(), 99, {}},
        {"subscription halved", listOf(49), subscribedList(), 100, u"49 entries, down from 100"_s},
        {"subscription of comments", "# nothing\n", subscribedList(), 0,
         u"no domains or addresses in it"_s},
        {"subscription over the entry cap", listOf(500'001), subscribedList(), 0,
         u"500001 entries, more than 500000"_s},
        {"subscription at the byte cap", QByteArray(BlocklistSubscription::maximumBytes, 'a'),
         subscribedList(), 0, u"no domains or addresses in it"_s},
        {"built-in at the byte cap", QByteArray(ProtectionUpdater::maximumBytes, 'a'), threatList(),
         0, u"only 0 entries, expected at least 2"_s},
        {"built-in past the byte cap", QByteArray(ProtectionUpdater::maximumBytes + 1, 'a'),
         threatList(), 0, u"larger than 64 MB"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const Result<BlocklistParser::Counts> result =
            ProtectionUpdater::validate(row.bytes, row.list, row.previous);
        EXPECT_EQ(result.ok() ? QString() : result.message(), row.refusal);
    }
}
