#include "FilterControl/PolicySyncSchedule.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class PolicySyncScheduleTest : public ::testing::Test
{
protected:
    PolicySyncScheduleTest()
    {
        inputs.preferences.profile = NetworkProfile{u"Work"_s};
        inputs.network = u"wifi:Office"_s;
    }

    bool tick(bool enabled = true)
    {
        return schedule.shouldSync(enabled, clock.now(), [this] {
            ++inputReads;
            return inputs;
        });
    }

    void addTemporaryRule(const QString &key, Date expires)
    {
        TemporaryRule rule;
        rule.expires = expires;
        if (!inputs.preferences.temporaryRules)
            inputs.preferences.temporaryRules.emplace();
        inputs.preferences.temporaryRules->insert(key, rule);
    }

    ManualClock clock;
    PolicySyncSchedule schedule;
    PolicySyncSchedule::Inputs inputs;
    int inputReads = 0;
};

} // namespace

TEST_F(PolicySyncScheduleTest, FirstTickSyncsThenEveryFiveSeconds)
{
    EXPECT_TRUE(tick());
    EXPECT_EQ(schedule.lastSync, clock.now());
    EXPECT_FALSE(tick());

    const Date synced = clock.now();
    for (int second = 1; second <= 4; ++second) {
        clock.set(synced.addingSeconds(second));
        EXPECT_FALSE(tick()) << second;
    }
    clock.set(synced.addingSeconds(5));
    EXPECT_TRUE(tick());
}

TEST_F(PolicySyncScheduleTest, ClockSetBackSyncsAtOnce)
{
    ASSERT_TRUE(tick());
    clock.advance(-1);
    EXPECT_TRUE(tick());
}

TEST_F(PolicySyncScheduleTest, AnyChangedInputSyncsAtOnce)
{
    struct Row
    {
        const char *name;
        std::function<void(PolicySyncSchedule::Inputs &)> change;
    };
    const Row rows[] = {
        {"route revision", [](auto &in) { ++in.confirmedRouteRevision; }},
        {"metered", [](auto &in) { in.metered = !in.metered; }},
        {"network", [](auto &in) { in.network = u"wifi:Home"_s; }},
        {"preferences", [](auto &in) { in.preferences.pauseUpdaters = false; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(tick(false) == false);
        ASSERT_TRUE(tick());
        clock.advance(1);
        ASSERT_FALSE(tick());
        row.change(inputs);
        EXPECT_TRUE(tick());
        EXPECT_FALSE(tick());
    }
}

TEST_F(PolicySyncScheduleTest, ExpiredTemporaryRuleOfTheActiveProfileSyncsAtOnce)
{
    addTemporaryRule(u"Work|com.example.mail"_s, clock.now().addingSeconds(2));
    addTemporaryRule(u"Travel|com.example.chat"_s, clock.now().addingSeconds(1));
    ASSERT_TRUE(tick());
    clock.advance(1);
    EXPECT_FALSE(tick()); // only another profile's rule ran out
    clock.advance(1);
    EXPECT_TRUE(tick()); // two seconds after the sync, the active profile's rule ran out
    clock.advance(1);
    EXPECT_FALSE(tick());
}

TEST(PolicySyncSchedule, ExpiryDueBetweenLastSyncAndNow)
{
    const Date lastSync = Date::fromSecondsSince1970(1'750'000'000.0);
    const Date now = lastSync.addingSeconds(3);
    struct Row
    {
        const char *name;
        QString key;
        Date expires;
        bool due;
    };
    const Row rows[] = {
        {"active profile, between", u"Work|a"_s, lastSync.addingSeconds(1), true},
        {"expiry equal to now", u"Work|a"_s, now, true},
        {"expiry equal to last sync", u"Work|a"_s, lastSync, false},
        {"after now", u"Work|a"_s, now.addingSeconds(1), false},
        {"other profile", u"Travel|a"_s, lastSync.addingSeconds(1), false},
        {"longer profile name", u"Workshop|a"_s, lastSync.addingSeconds(1), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PolicySyncSchedule::Inputs inputs;
        inputs.preferences.profile = NetworkProfile{u"Work"_s};
        TemporaryRule rule;
        rule.expires = row.expires;
        inputs.preferences.temporaryRules = QMap<QString, TemporaryRule>{{row.key, rule}};
        EXPECT_EQ(PolicySyncSchedule::expiryDue(inputs, lastSync, now), row.due);
    }
}

TEST_F(PolicySyncScheduleTest, DisabledTickForgetsAndDoesNotReadInputs)
{
    ASSERT_TRUE(tick());
    const int reads = inputReads;
    EXPECT_FALSE(tick(false));
    EXPECT_EQ(inputReads, reads);
    EXPECT_EQ(schedule, PolicySyncSchedule{});
    EXPECT_TRUE(tick());
}
