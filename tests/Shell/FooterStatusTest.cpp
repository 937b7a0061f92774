#include "Shell/FooterStatus.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using FooterStatus::Inputs;
using FooterStatus::State;

TEST(FooterStatus, StateFollowsTheFilterAndProtection)
{
    struct Row
    {
        const char *name;
        Inputs inputs;
        State state;
        QString label;
        QString tip;
    };
    const QString badLine = u"Block lists are out of date"_s;
    const Row rows[] = {
        {"off, nothing depends on it",
         {},
         State::off,
         u"Filter off"_s,
         u"Access rules are saved but not enforced. Set up the network extension to block traffic."_s},
        {"off, rules depend on it",
         {.rulesNeedFilter = true},
         State::needed,
         u"Filter off"_s,
         u"Protection and your rules need the network filter. Set it up to make them work."_s},
        {"off, Protection reports",
         {.line = {badLine, false}},
         State::needed,
         u"Filter off"_s,
         u"Protection and your rules need the network filter. Set it up to make them work."_s},
        {"on, Protection off",
         {.filterActive = true},
         State::filterOn,
         u"Filter on"_s,
         u"Manage network filtering"_s},
        {"on, Protection healthy",
         {.filterActive = true, .protectionOn = true, .line = {u"All good"_s, true}},
         State::protected_,
         u"Protected"_s,
         u"Protection activity"_s},
        {"on, Protection needs attention",
         {.filterActive = true, .protectionOn = true, .line = {badLine, false}},
         State::attention,
         u"Protection"_s,
         badLine},
        {"sample", {.sample = true}, State::protected_, u"Protected"_s, u"Protection activity"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FooterStatus::state(row.inputs), row.state);
        const FooterStatus::Presentation shown = FooterStatus::present(row.state, row.inputs);
        EXPECT_EQ(shown.label, row.label);
        EXPECT_EQ(shown.tip, row.tip);
        EXPECT_EQ(shown.opensActivity,
                  row.state == State::protected_ || row.state == State::attention);
    }
    EXPECT_FALSE(FooterStatus::present(State::off, {}).tint.isValid());
    EXPECT_TRUE(FooterStatus::present(State::needed, {}).tint.isValid());
}

TEST(FooterStatus, OnlyAppAndDestinationRulesNeedTheFilter)
{
    SavedPreferences preferences;
    EXPECT_FALSE(FooterStatus::rulesNeedFilter(preferences));
    preferences.temporaryRules.emplace();
    preferences.blockedHosts = QList<QString>{u"ads.example"_s};
    preferences.rules.insert(u"work"_s, {});
    EXPECT_FALSE(FooterStatus::rulesNeedFilter(preferences));
    preferences.rules[u"work"_s].insert(u"process:curl"_s, false);
    EXPECT_TRUE(FooterStatus::rulesNeedFilter(preferences));
    preferences.rules.clear();
    preferences.connectionRules = QList<ConnectionRule>{ConnectionRule{}};
    EXPECT_TRUE(FooterStatus::rulesNeedFilter(preferences));
}

} // namespace
} // namespace zoradur
