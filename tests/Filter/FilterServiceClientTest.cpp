#include "FilterTestHost.h"

#include "FilterControl/FilterEventJournal.h"
#include "FilterModel/AuditToken.h"
#include "FilterModel/FilterEvent.h"
#include "Ipc/FilterServiceClient.h"
#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QDir>
#include <QJsonArray>
#include <QObject>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const quint32 me = quint32(::geteuid());

// Waits for one completion of the client and hands back what it got.
template<typename T>
class Outcome
{
public:
    auto done()
    {
        return [this](Result<T> result) {
            m_result.emplace(std::move(result));
        };
    }
    Result<T> wait()
    {
        test::spinUntil([this] { return m_result.has_value(); }, 10s);
        return m_result ? *m_result : Result<T>(Error{u"the call never ended"_s});
    }

private:
    std::optional<Result<T>> m_result;
};

class FilterServiceClientTest : public ::testing::Test
{
protected:
    FilterServiceClient client(std::optional<QString> bundled = std::nullopt)
    {
        return FilterServiceClient(names, host.folder.file(u"run"_s),
                                   test::FilterTestHost::clientRequirement(), bundled);
    }

    test::FilterTestHost host;
    FilterService names;
    QObject context;
};

TEST_F(FilterServiceClientTest, FetchesTheCallersRecentEvents)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = host.clock.now();
    event.app = u"com.example.app"_s;
    event.endpoint = u"example.com:443"_s;
    event.direction = u"outgoing"_s;
    event.reason = u"Blocked by rule"_s;
    host.server->recordEvent(event, AuditToken::make(me, 20, 1, 1));

    Outcome<QByteArray> outcome;
    client().recentEvents(&context, outcome.done());
    const Result<QByteArray> reply = outcome.wait();
    ASSERT_TRUE(reply) << reply.message().toStdString();
    const Result<QList<FilterEvent>> events = json::decodeBytes<QList<FilterEvent>>(*reply);
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, QList<FilterEvent>{event});
}

TEST_F(FilterServiceClientTest, ARefusedAnswerIsAValueNotAnError)
{
    Outcome<bool> outcome;
    client().decide(u"com.example.nothing-held"_s, true, &context, outcome.done());
    const Result<bool> reply = outcome.wait();
    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_FALSE(*reply);
}

TEST_F(FilterServiceClientTest, SavesLoadsAndRemovesTheConfiguration)
{
    const FilterServiceClient filter = client();
    Outcome<FilterServiceClient::Configuration> none;
    filter.loadConfiguration(&context, none.done());
    ASSERT_TRUE(none.wait());
    EXPECT_FALSE(none.wait()->exists);

    const QJsonObject dictionary{{u"enabled"_s, true}, {u"profile"_s, u"Work"_s}};
    Outcome<void> saved;
    filter.saveConfiguration(true, dictionary, &context, saved.done());
    ASSERT_TRUE(saved.wait()) << saved.wait().message().toStdString();

    Outcome<FilterServiceClient::Configuration> loaded;
    filter.loadConfiguration(&context, loaded.done());
    ASSERT_TRUE(loaded.wait());
    EXPECT_EQ(*loaded.wait(), (FilterServiceClient::Configuration{true, true, dictionary}));

    Outcome<void> removed;
    filter.removeConfiguration(&context, removed.done());
    ASSERT_TRUE(removed.wait());
    EXPECT_FALSE(host.configuration->stored().has_value());
}

TEST_F(FilterServiceClientTest, ARefusedSaveCarriesTheFiltersReason)
{
    // The filter's state folder is gone, so it cannot store anything.
    ASSERT_TRUE(QDir(host.folder.file(u"state"_s)).removeRecursively());
    Outcome<void> saved;
    client().saveConfiguration(true, QJsonObject{{u"enabled"_s, true}}, &context, saved.done());
    const Result<void> reply = saved.wait();
    ASSERT_FALSE(reply);
    EXPECT_FALSE(reply.message().isEmpty());
}

TEST_F(FilterServiceClientTest, AConfigurationLargerThanTheFilterTakesIsRefusedUnsent)
{
    const QJsonObject large{
        {u"blockedDomains"_s,
         QJsonArray::fromStringList(QStringList(100'000, u"blocked-host.example"_s))}};
    Outcome<void> saved;
    client().saveConfiguration(true, large, &context, saved.done());
    const Result<void> reply = saved.wait();
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.message(), u"The filter configuration is too large."_s);
    EXPECT_FALSE(host.configuration->stored());
}

TEST_F(FilterServiceClientTest, TriesTheNextNameAndRemembersTheOneThatAnswered)
{
    // The filter of build 7 is not listening; the unversioned name answers.
    Outcome<QString> outcome;
    client(u"7"_s).protectionDigest(&context, outcome.done());
    const Result<QString> reply = outcome.wait();
    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(names.state().reached, u"co.orvel.zoradur.filter"_s);
}

TEST_F(FilterServiceClientTest, ADeadServiceEndsInAnErrorAndForgetsTheName)
{
    names.reached(u"co.orvel.zoradur.filter"_s);
    host.service->close();
    Outcome<QByteArray> outcome;
    client().pendingApprovals(&context, outcome.done());
    EXPECT_FALSE(outcome.wait());
    EXPECT_FALSE(names.state().reached.has_value());
}

TEST_F(FilterServiceClientTest, AnAbandonedCallNeverCompletes)
{
    bool completed = false;
    {
        QObject shortLived;
        client().hostnames(&shortLived, [&](Result<QByteArray>) { completed = true; });
    }
    test::spinUntil([] { return false; }, 200ms);
    EXPECT_FALSE(completed);
}

} // namespace

TEST_F(FilterServiceClientTest, AJournalFetchRecordsWhyItFailed)
{
    host.service->close();
    const FilterServiceClient filter = client();
    FilterEventJournal journal(host.folder.file(u"app/filter-events.json"_s), true, host.clock,
                               &filter);
    journal.refresh();
    EXPECT_TRUE(journal.isFetching());
    journal.refresh(); // one attempt at a time
    ASSERT_TRUE(test::spinUntil([&] { return !journal.isFetching(); }, 10s));
    EXPECT_TRUE(journal.error().has_value());
    EXPECT_TRUE(journal.events().isEmpty());
}
