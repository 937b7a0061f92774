#include "TrafficStoreFixture.h"

#include "Profiles/NetworkProfile.h"
#include "Profiles/ProfileCatalog.h"

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TrafficStoreProfiles : public TrafficStoreFixture
{
protected:
    void TearDown() override { ProfileCatalog::registerDefinitions(std::nullopt); }
};

TEST_F(TrafficStoreProfiles, RegistersDefinitionsAndRunsTheScheduler)
{
    const auto store = makeStore();
    store->modifyPreferences([](SavedPreferences &preferences) {
        preferences.profileDefinitions = QList<ProfileDefinition>{{u"Custom-1"_s, u"Den"_s, {}}};
        preferences.profileSchedules = QList<ProfileSchedule>{
            {QUuid::createUuid(), u"Custom-1"_s, ProfileSchedule::everyDay, 540, 1020, true}};
    });
    EXPECT_EQ(NetworkProfile{u"Custom-1"_s}.title(), u"Den"_s);

    const Date nine = *zone.date(QDate(2026, 3, 9), QTime(9, 0));
    EXPECT_TRUE(store->applyProfileSchedules(nine, false, zone));
    EXPECT_EQ(store->preferences().profile, NetworkProfile{u"Custom-1"_s});
    EXPECT_FALSE(store->applyProfileSchedules(nine.addingSeconds(30), false, zone));

    const auto passive = makeStore(false, false, folder.file(u"other"_s));
    EXPECT_FALSE(passive->applyProfileSchedules(nine, false, zone));
}

} // namespace
