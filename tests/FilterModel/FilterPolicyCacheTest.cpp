#include "FilterModel/FilterPolicyCache.h"

#include "FakeBootSession.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString home = u"a1b2c3d4e5f6a1b2c3d4e5f6"_s;
const QString office = u"0f1e2d3c4b5a0f1e2d3c4b5a"_s;
const QString cafe = u"9a8b7c6d5e4f9a8b7c6d5e4f"_s;

QVariantMap policyOf(const QString &profile)
{
    return {{u"enabled"_s, true}, {u"profile"_s, profile}};
}

class FilterPolicyCacheTest : public ::testing::Test
{
protected:
    test::FakeBootSession session;
    FilterPolicyCache cache{session};
};

} // namespace

TEST_F(FilterPolicyCacheTest, DecodesAChangedDictionaryOnce)
{
    QVariantMap configuration = policyOf(u"Home"_s);
    configuration.insert(u"stateLease"_s, QVariantMap{{u"until"_s, 1800.0}});
    EXPECT_EQ(cache.builds(), 0);
    EXPECT_EQ(cache.decode(configuration).profile, u"Home"_s);
    EXPECT_EQ(cache.decode(configuration).profile, u"Home"_s);
    EXPECT_EQ(cache.builds(), 1);

    // A change deep inside decodes again.
    configuration.insert(u"stateLease"_s, QVariantMap{{u"until"_s, 2700.0}});
    EXPECT_EQ(cache.decode(configuration).stateLease->until, 2700.0);
    EXPECT_EQ(cache.builds(), 2);

    // A value of another type reads differently, so it is another dictionary even where Qt
    // would call the two equal.
    QVariantMap flag = policyOf(u"Home"_s);
    QVariantMap number = flag;
    number.insert(u"enabled"_s, 1);
    EXPECT_TRUE(cache.decode(flag).enabled);
    EXPECT_FALSE(cache.decode(number).enabled);
    EXPECT_EQ(cache.builds(), 4);

    // Changing the caller's dictionary afterwards does not change what the cache compares.
    QVariantMap mine = policyOf(u"Office"_s);
    (void)cache.decode(mine);
    mine.insert(u"profile"_s, u"Cafe"_s);
    EXPECT_EQ(cache.decode(mine).profile, u"Cafe"_s);
    EXPECT_EQ(cache.builds(), 6);
}

TEST_F(FilterPolicyCacheTest, CallersBringingOneNewDictionaryDecodeItOnce)
{
    const QVariantMap configuration = policyOf(u"Home"_s);
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] { (void)cache.decode(configuration); });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(cache.builds(), 1);
}

TEST_F(FilterPolicyCacheTest, PicksThePolicyOfTheNetwork)
{
    QVariantMap configuration = policyOf(u"Top"_s);
    configuration.insert(u"networkPolicies"_s,
                         QVariantMap{{u"Home"_s, policyOf(u"Home"_s)},
                                     {u"Office"_s, policyOf(u"Office"_s)},
                                     {u"Fallback"_s, policyOf(u"Fallback"_s)}});
    configuration.insert(u"networkBindings"_s,
                         QVariantMap{{home, u"Home"_s}, {office, u"Office"_s}, {cafe, u"Gone"_s}});
    QVariantMap withFallback = configuration;
    withFallback.insert(u"fallbackProfile"_s, u"Fallback"_s);
    QVariantMap active = withFallback;
    active.insert(u"activeNetwork"_s, home);
    QVariantMap badBindings = withFallback;
    badBindings.insert(u"networkBindings"_s, QVariantMap{{home, u"Home"_s}, {office, 3}});
    QVariantMap badPolicies = withFallback;
    badPolicies.insert(u"networkPolicies"_s,
                       QVariantMap{{u"Home"_s, policyOf(u"Home"_s)}, {u"Office"_s, u"x"_s}});
    QVariantMap unknownFallback = configuration;
    unknownFallback.insert(u"fallbackProfile"_s, u"Nowhere"_s);

    const struct
    {
        const char *name;
        std::optional<QString> network;
        QVariantMap configuration;
        QString profile;
    } rows[] = {
        {"a bound network", office, configuration, u"Office"_s},
        {"the active network stands at the top even when bound elsewhere", home, active, u"Top"_s},
        {"another network while one is active", office, active, u"Office"_s},
        {"a binding to a missing policy takes the fallback", cafe, withFallback, u"Fallback"_s},
        {"a binding to a missing policy without fallback takes the top", cafe, configuration,
         u"Top"_s},
        {"an unbound network without fallback takes the top", u"ffff"_s, configuration, u"Top"_s},
        {"an unknown network takes the fallback", std::nullopt, withFallback, u"Fallback"_s},
        {"a fallback naming no policy counts as none", std::nullopt, unknownFallback, u"Top"_s},
        {"bindings with a value that is no text count as none", home, badBindings, u"Fallback"_s},
        {"policies with a value that is no dictionary count as none", home, badPolicies, u"Top"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cache.onNetwork(row.network, row.configuration).profile, row.profile);
    }
}

TEST_F(FilterPolicyCacheTest, LimitsRulesToTheirNetworks)
{
    QVariantMap configuration = policyOf(u"Home"_s);
    configuration.insert(u"allowedRuleNetworks"_s,
                         QVariantMap{{u"process:curl"_s, QVariantList{home}},
                                     {u"domain:example.org"_s, QVariantList{home, office}},
                                     {u"process:ssh"_s, QVariantList{}}});
    const QSet<QString> all{u"process:curl"_s, u"domain:example.org"_s, u"process:ssh"_s};

    const FilterPolicy atHome = cache.onNetwork(home, configuration);
    EXPECT_EQ(atHome.guardedKeys, all);
    EXPECT_EQ(atHome.restrictedKeys, QSet<QString>{u"process:ssh"_s});

    const FilterPolicy atOffice = cache.onNetwork(office, configuration);
    EXPECT_EQ(atOffice.restrictedKeys, (QSet<QString>{u"process:curl"_s, u"process:ssh"_s}));

    const FilterPolicy unknown = cache.onNetwork(std::nullopt, configuration);
    EXPECT_EQ(unknown.guardedKeys, all);
    EXPECT_EQ(unknown.restrictedKeys, all);

    // The cached decode stays free of network limits.
    EXPECT_TRUE(cache.policy(configuration, u"B"_s, 0).guardedKeys.isEmpty());
    EXPECT_EQ(cache.builds(), 1);

    // A table that is not all lists of texts applies no limits.
    configuration.insert(
        u"allowedRuleNetworks"_s,
        QVariantMap{{u"process:curl"_s, QVariantList{home}}, {u"process:ssh"_s, home}});
    EXPECT_TRUE(cache.onNetwork(office, configuration).guardedKeys.isEmpty());
}

TEST_F(FilterPolicyCacheTest, LeasesTheChosenPolicyItself)
{
    QVariantMap home = policyOf(u"Home"_s);
    home.insert(u"budgetReached"_s, true);
    home.insert(u"stateLease"_s, QVariantMap{{u"boot"_s, *session.bootID}, {u"until"_s, 1800}});
    QVariantMap configuration = policyOf(u"Top"_s);
    configuration.insert(u"budgetReached"_s, true);
    // A lease at the top does not reach the nested policies.
    configuration.insert(u"stateLease"_s, QVariantMap{{u"until"_s, 1e9}});
    configuration.insert(u"networkPolicies"_s, QVariantMap{{u"Home"_s, home}});
    configuration.insert(u"fallbackProfile"_s, u"Home"_s);

    session.uptime = 1799.0;
    EXPECT_TRUE(cache.onNetwork(std::nullopt, configuration).budgetReached);
    session.uptime = 1800.0;
    EXPECT_FALSE(cache.onNetwork(std::nullopt, configuration).budgetReached);
    session.bootID = u"another boot"_s;
    session.uptime = 10.0;
    EXPECT_FALSE(cache.onNetwork(std::nullopt, configuration).budgetReached);
    EXPECT_EQ(cache.builds(), 1);

    EXPECT_TRUE(cache.policy(configuration, u"any"_s, 1e8).budgetReached);
    EXPECT_FALSE(cache.policy(configuration, u"any"_s, 1e9).budgetReached);
}
