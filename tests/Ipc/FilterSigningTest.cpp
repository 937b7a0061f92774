#include "Ipc/FilterSigning.h"
#include "Ipc/FilterService.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString legacy = u"co.orvel.zoradur.filter"_s;

} // namespace

TEST(FilterSigning, NamesTheFilterServiceWithAndWithoutABuild)
{
    EXPECT_EQ(FilterSigning::legacyMachService(), legacy);
    EXPECT_EQ(FilterSigning::machService(u"412"_s), u"co.orvel.zoradur.filter.412"_s);
}

TEST(FilterSigning, RequiresTheInstalledAppOfRootServicesAndRootOfTheirClients)
{
    EXPECT_EQ(FilterSigning::requirement(u"co.orvel.zoradur"_s, u"/usr/bin"_s),
              PeerRequirement::installedProgram(
                  {u"/usr/bin/zoradur-app"_s, u"/usr/bin/zoradur-traffic-sampler"_s}));
    EXPECT_EQ(FilterSigning::requirement(u"co.orvel.zoradur.filter"_s),
              PeerRequirement::rootService());
    EXPECT_EQ(FilterSigning::requirement(u"co.orvel.zoradur.power"_s),
              PeerRequirement::rootService());
    EXPECT_TRUE(
        FilterSigning::requirement(u"co.orvel.zoradur"_s).executables.value(0).startsWith(u'/'));
    // An unknown identifier must not end up admitting anyone.
    EXPECT_EQ(FilterSigning::requirement(u"co.orvel.zoradur.other"_s), PeerRequirement{});
}

TEST(FilterService, ListsTheNamesToTryBestFirst)
{
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        std::optional<QString> active;
        std::optional<QString> bundled;
        QStringList names;
    } rows[] = {
        {"nothing known", none, none, {legacy}},
        {"bundled build", none, u"412"_s, {legacy + u".412"_s, legacy}},
        {"active and bundled the same", u"412"_s, u"412"_s, {legacy + u".412"_s, legacy}},
        {"active before bundled",
         u"413"_s,
         u"412"_s,
         {legacy + u".413"_s, legacy + u".412"_s, legacy}},
        {"dotted build of twenty",
         none,
         u"1.2.3.4.5.6.7.8.9.10"_s,
         {legacy + u".1.2.3.4.5.6.7.8.9.10"_s, legacy}},
        {"bundled with a space", none, u"4 12"_s, {legacy}},
        {"bundled of twenty-one", none, u"123456789012345678901"_s, {legacy}},
        {"empty bundled", none, u""_s, {legacy}},
        {"non-ASCII digit", u"४१२"_s, none, {legacy}},
        {"active not a build", u"41-2"_s, u"412"_s, {legacy + u".412"_s, legacy}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FilterService service;
        service.noteActive(row.active);
        EXPECT_EQ(service.names(row.bundled), row.names);
    }
}

TEST(FilterService, GoesStraightToTheNameThatAnsweredUntilItFails)
{
    FilterService service;
    service.noteActive(u"413"_s);
    const QStringList all{legacy + u".413"_s, legacy + u".412"_s, legacy};
    ASSERT_EQ(service.names(u"412"_s), all);

    service.reached(legacy);
    EXPECT_EQ(service.names(u"412"_s), QStringList{legacy});
    EXPECT_EQ(service.names(std::nullopt), QStringList{legacy});

    service.failed(legacy + u".412"_s);
    EXPECT_EQ(service.names(u"412"_s), QStringList{legacy});

    service.failed(legacy);
    EXPECT_EQ(service.names(u"412"_s), all);
    EXPECT_EQ(service.state(), (FilterService::State{u"413"_s, std::nullopt}));
}

TEST(FilterService, ForgetsTheActiveBuildWhenNoneIsEnabled)
{
    FilterService service;
    service.noteActive(u"413"_s);
    service.noteActive(std::nullopt);
    EXPECT_EQ(service.names(u"412"_s), (QStringList{legacy + u".412"_s, legacy}));
    EXPECT_EQ(service.state(), FilterService::State{});
}

TEST(FilterService, CarriesTheBuildOfThisProgram)
{
    const std::optional<QString> build = FilterService::bundledBuild();
    ASSERT_TRUE(build);
    EXPECT_EQ(FilterService().names(build).value(0), FilterSigning::machService(*build));
}
