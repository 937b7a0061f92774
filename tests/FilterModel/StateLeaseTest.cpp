#include "FilterModel/StateLease.h"

#include "FakeBootSession.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void PrintTo(const StateLease &lease, std::ostream *out)
{
    *out << "{boot: \"" << lease.boot.toStdString() << "\", until: " << lease.until << '}';
}

} // namespace zoradur

namespace {

const QString thisBoot = u"6A466DBB-EF99-4956-A666-DC843E81997D"_s;
const QString earlierBoot = u"0B7E1C2A-1111-4222-8333-944455556666"_s;

} // namespace

TEST(StateLease, IsIssuedUpToTheEndOfTheFollowingStep)
{
    const struct
    {
        const char *name;
        double uptime;
        double until;
    } rows[] = {
        {"just after boot", 0.0, 1800.0},
        {"early in the first step", 100.0, 1800.0},
        {"just before the first boundary", 899.9, 1800.0},
        {"on a boundary", 900.0, 2700.0},
        {"late in the second step", 1799.0, 2700.0},
        {"a day up", 86'400.5, 88'200.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const StateLease lease = StateLease::issued(thisBoot, row.uptime);
        EXPECT_EQ(lease.until, row.until);
        EXPECT_EQ(lease.boot, thisBoot);
        EXPECT_GE(lease.until - row.uptime, StateLease::length);
        EXPECT_LE(lease.until - row.uptime, 2 * StateLease::length);
    }
    EXPECT_EQ(StateLease::issued(thisBoot, 1000.0), StateLease::issued(thisBoot, 1799.99));
}

TEST(StateLease, HoldsOnlyInItsBootAndBeforeItsEnd)
{
    const StateLease current{thisBoot, 1800.0};
    const StateLease unbound{QString(), 1800.0};
    const StateLease earlier{earlierBoot, 1'000'000.0};
    const struct
    {
        const char *name;
        StateLease lease;
        QString boot;
        double uptime;
        bool holds;
    } rows[] = {
        {"same boot, just before the end", current, thisBoot, 1799.9, true},
        {"same boot, at the end", current, thisBoot, 1800.0, false},
        {"same boot, after the end", current, thisBoot, 5000.0, false},
        {"lease without a boot, after a restart", unbound, earlierBoot, 10.0, true},
        {"lease without a boot, at its end", unbound, earlierBoot, 1800.0, false},
        {"running boot unknown", current, QString(), 10.0, true},
        {"running boot unknown, at the end", current, QString(), 1800.0, false},
        {"earlier boot with its end far ahead", earlier, thisBoot, 10.0, false},
        {"boot compared exactly", current, thisBoot.toLower(), 10.0, false},
        {"end that is not a number",
         {thisBoot, std::numeric_limits<double>::quiet_NaN()},
         thisBoot,
         10.0,
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.lease.holds(row.boot, row.uptime), row.holds);
    }
}

TEST(StateLease, ConfigurationDecodesBackToAnEqualLease)
{
    for (const StateLease &lease : {StateLease{thisBoot, 2700.0}, StateLease{QString(), 900.0},
                                    StateLease::issued(thisBoot, 1234.5)}) {
        SCOPED_TRACE(lease.boot.toStdString());
        const QVariantMap configuration = lease.configuration();
        EXPECT_EQ(configuration.keys(), (QStringList{u"boot"_s, u"until"_s}));
        EXPECT_EQ(configuration.value(u"until"_s).typeId(), QMetaType::Double);
        EXPECT_EQ(StateLease::fromConfiguration(configuration), lease);
    }
}

TEST(StateLease, DecodesLenientlyAndRefusesWithoutANumericEnd)
{
    const struct
    {
        const char *name;
        QVariant value;
        std::optional<StateLease> lease;
    } rows[] = {
        {"no dictionary", QVariant(), std::nullopt},
        {"empty dictionary", QVariantMap(), std::nullopt},
        {"not a dictionary", QVariant(u"until"_s), std::nullopt},
        {"a list", QVariantList{1800.0}, std::nullopt},
        {"end missing", QVariantMap{{u"boot"_s, thisBoot}}, std::nullopt},
        {"end as text", QVariantMap{{u"boot"_s, thisBoot}, {u"until"_s, u"1800"_s}}, std::nullopt},
        {"end as a flag", QVariantMap{{u"until"_s, true}}, std::nullopt},
        {"end as null", QVariantMap{{u"until"_s, QVariant()}}, std::nullopt},
        {"end without a boot", QVariantMap{{u"until"_s, 1800}}, StateLease{QString(), 1800.0}},
        {"integer end", QVariantMap{{u"boot"_s, thisBoot}, {u"until"_s, qint64(2700)}},
         StateLease{thisBoot, 2700.0}},
        {"unsigned end", QVariantMap{{u"until"_s, quint64(900)}}, StateLease{QString(), 900.0}},
        {"fractional end", QVariantMap{{u"until"_s, 1800.5}}, StateLease{QString(), 1800.5}},
        {"boot as a number", QVariantMap{{u"boot"_s, 42}, {u"until"_s, 1800.0}},
         StateLease{QString(), 1800.0}},
        {"boot as bytes", QVariantMap{{u"boot"_s, thisBoot.toUtf8()}, {u"until"_s, 1800.0}},
         StateLease{QString(), 1800.0}},
        {"extra keys ignored",
         QVariantMap{{u"boot"_s, thisBoot}, {u"until"_s, 1800.0}, {u"note"_s, 1}},
         StateLease{thisBoot, 1800.0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StateLease::fromConfiguration(row.value), row.lease);
    }
}

TEST(StateLease, CurrentBootIsEmptyWhenTheSystemReportsNone)
{
    test::FakeBootSession session;
    session.bootID = thisBoot;
    EXPECT_EQ(StateLease::currentBoot(session), thisBoot);
    session.bootID.reset();
    EXPECT_EQ(StateLease::currentBoot(session), QString());
}
