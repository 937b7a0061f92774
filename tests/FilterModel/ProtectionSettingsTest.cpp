#include "FilterModel/ProtectionSettings.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProtectionSettings, ReadsEachKeyOnItsOwn)
{
    ProtectionSettings full;
    full.threats = true;
    full.trackers = true;
    full.agentGuard = true;
    full.uploadLimit = 5'000'000'000ULL;
    full.allowed = {u"example.org"_s};
    full.digest = u"c0ffee"_s;
    full.blocklists = true;
    ProtectionSettings trackersOnly;
    trackersOnly.trackers = true;
    ProtectionSettings smallLimit;
    smallLimit.uploadLimit = 2048;
    const struct
    {
        const char *name;
        std::optional<QVariantMap> dictionary;
        ProtectionSettings expected;
    } rows[] = {
        {"no dictionary", std::nullopt, ProtectionSettings()},
        {"every key",
         QVariantMap{{u"threats"_s, true},
                     {u"trackers"_s, true},
                     {u"agentGuard"_s, true},
                     {u"uploadLimit"_s, 5'000'000'000.0},
                     {u"allowed"_s, QVariantList{u"example.org"_s}},
                     {u"digest"_s, u"c0ffee"_s},
                     {u"blocklists"_s, true}},
         full},
        {"wrong types fall back one by one",
         QVariantMap{{u"threats"_s, 1},
                     {u"trackers"_s, true},
                     {u"uploadLimit"_s, u"10"_s},
                     {u"allowed"_s, u"example.org"_s},
                     {u"digest"_s, 12}},
         trackersOnly},
        {"an integer limit", QVariantMap{{u"uploadLimit"_s, qint64(2048)}}, smallLimit},
        {"a negative limit", QVariantMap{{u"uploadLimit"_s, -1}}, ProtectionSettings()},
        {"a fractional limit", QVariantMap{{u"uploadLimit"_s, 2048.5}}, ProtectionSettings()},
        {"a limit past 64 bits", QVariantMap{{u"uploadLimit"_s, 1e20}}, ProtectionSettings()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProtectionSettings::fromConfiguration(row.dictionary), row.expected);
    }
}

TEST(ProtectionSettings, WritesOnlyWhatIsOnAndReadsItBack)
{
    const ProtectionSettings off;
    EXPECT_FALSE(off.active());
    EXPECT_EQ(off.configuration(), (QVariantMap{{u"threats"_s, false}}));
    EXPECT_EQ(ProtectionSettings::fromConfiguration(off.configuration()), off);

    ProtectionSettings listsOnly;
    listsOnly.blocklists = true;
    listsOnly.allowed = {u"b.example"_s, u"a.example"_s};
    listsOnly.digest = u"ab12"_s;
    const QVariantMap record = listsOnly.configuration();
    EXPECT_EQ(record.keys(),
              (QStringList{u"agentGuard"_s, u"allowed"_s, u"blocklists"_s, u"digest"_s,
                           u"threats"_s, u"trackers"_s, u"uploadLimit"_s}));
    EXPECT_EQ(record.value(u"allowed"_s).toStringList(),
              (QStringList{u"a.example"_s, u"b.example"_s}));
    ProtectionSettings expected = listsOnly;
    expected.allowed = {u"a.example"_s, u"b.example"_s};
    EXPECT_EQ(ProtectionSettings::fromConfiguration(record), expected);
}

TEST(ProtectionSettings, AllowsEntriesAndWhatLiesBelowThem)
{
    ProtectionSettings settings;
    settings.allowed = {u"example.org"_s, u"10.0.0.8"_s};
    EXPECT_TRUE(settings.allows(u"example.org"_s));
    EXPECT_TRUE(settings.allows(u"cdn.example.org"_s));
    EXPECT_TRUE(settings.allows(u"10.0.0.8"_s));
    EXPECT_FALSE(settings.allows(u"badexample.org"_s));
    EXPECT_FALSE(settings.allows(u"Example.org"_s));
    EXPECT_FALSE(settings.allows(QString()));
    EXPECT_FALSE(settings.allows(std::nullopt));
}
