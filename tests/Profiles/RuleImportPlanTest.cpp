#include "Profiles/RuleImportPlan.h"

#include "FilterModel/DomainPolicy.h"
#include "Models/Calendar.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = RuleImportLine::Kind;

const Date exportMoment = Date::fromSecondsSince1970(1'772'323'200);
const Calendar berlin(QTimeZone("Europe/Berlin"), 2,
                      QLocale(QLocale::English, QLocale::UnitedKingdom));

QString appName(const QString &key)
{
    return RuleBackup::displayApp(key);
}

RuleImportPlan preview(const RuleBackup &backup, const SavedPreferences &preferences,
                       RuleImportMode mode = RuleImportMode::merge)
{
    int made = 0;
    const auto makeID = [&made](const SavedPreferences &) {
        return u"Custom-MADE%1"_s.arg(++made);
    };
    return RuleImportPlan::preview(backup, preferences, mode, appName, berlin, makeID);
}

QList<std::pair<Kind, QString>> linesOf(const RuleImportPlan &plan)
{
    QList<std::pair<Kind, QString>> lines;
    for (const RuleImportLine &line : plan.lines)
        lines.append({line.kind, line.text});
    return lines;
}

SavedPreferences wellFormed()
{
    SavedPreferences preferences;
    preferences.defaultAllow = true;
    preferences.allowApple = true;
    preferences.askDestinations = QList<QString>{u"com.a"_s};
    preferences.profileDefinitions = QList<ProfileDefinition>{
        {u"Custom-0FF1CE00"_s, u"Office"_s, u"building.2"_s}, {u"Work"_s, u"Job"_s, {}}};
    preferences.rules.insert(u"Work"_s, {{u"process:curl"_s, false}});
    preferences.rules.insert(u"Custom-0FF1CE00"_s, {{u"com.a"_s, true}});
    preferences.setNewAppMode(u"Custom-0FF1CE00"_s, NewAppPolicy::Mode::ask);
    preferences.connectionRules = QList<ConnectionRule>{
        ConnectionRule::make(u"com.a"_s, u"example.com"_s, u"443"_s, u"outgoing"_s, true, u"Work"_s,
                             {}, u"tcp"_s, true)};
    preferences.blockedHosts = QList<QString>{u"ads.example.com"_s};
    preferences.allowedSites = QList<QString>{u"good.example"_s};
    preferences.domainExceptions = QMap<QString, QList<QString>>{{u"com.b"_s, {u"x.com"_s}}};
    preferences.profileSchedules = QList<ProfileSchedule>{
        {QUuid::createUuid(), u"Custom-0FF1CE00"_s, {2, 6}, 540, 1080, true}};
    return preferences;
}

SavedPreferences withUserProfiles(int count)
{
    SavedPreferences preferences;
    QList<ProfileDefinition> definitions;
    for (int i = 0; i < count; ++i)
        definitions.append({u"Custom-%1"_s.arg(i), u"Place %1"_s.arg(i), {}});
    preferences.profileDefinitions = definitions;
    return preferences;
}

RuleBackup fileWith(QList<RuleBackup::Profile> profiles)
{
    RuleBackup backup;
    backup.format = RuleBackup::formatID.toString();
    backup.version = 1;
    backup.profiles = std::move(profiles);
    return backup;
}

RuleBackup::Profile own(const QString &id, const QString &name)
{
    return RuleBackup::Profile{id, name};
}

} // namespace

TEST(RuleImportPlan, ImportingOwnExportChangesNothingInEitherMode)
{
    const SavedPreferences preferences = wellFormed();
    const RuleBackup backup = RuleBackup::make(preferences, exportMoment);
    for (const RuleImportMode mode : {RuleImportMode::merge, RuleImportMode::replace}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        const RuleImportPlan plan = preview(backup, preferences, mode);
        EXPECT_TRUE(plan.isEmpty()) << plan.lines.value(0).text.toStdString();
        EXPECT_EQ(plan.result, preferences);
        EXPECT_TRUE(plan.skipped.isEmpty());
        EXPECT_EQ(plan.profileMap.value(u"Custom-0FF1CE00"_s), u"Custom-0FF1CE00"_s);
    }
}

TEST(RuleImportPlan, ProfilesMatchByIdOrNameKeyAndNewOnesRespectTheLimit)
{
    SavedPreferences preferences = wellFormed();
    RuleBackup backup =
        fileWith({own(u"Custom-OTHER"_s, u"  office "_s), own(u"Custom-NEW"_s, u"Garden"_s),
                  own(QString(41, u'L'), u"Long"_s), own(u"Custom-BAD"_s, u"Essentials"_s),
                  RuleBackup::Profile{u"work"_s, {}, u"star"_s}});
    const RuleImportPlan plan = preview(backup, preferences);
    EXPECT_EQ(linesOf(plan),
              (QList<std::pair<Kind, QString>>{
                  {Kind::changed, u"Rename Office to office"_s},
                  {Kind::added, u"New profile: Garden"_s},
                  {Kind::added, u"New profile: Long"_s},
                  {Kind::changed, u"Rename Job to Work"_s},
              }));
    EXPECT_EQ(plan.profileMap.value(u"Custom-OTHER"_s), u"Custom-0FF1CE00"_s);
    EXPECT_EQ(plan.profileMap.value(QString(41, u'L')), u"Custom-MADE1"_s);
    EXPECT_EQ(plan.skipped, QList<QString>{u"Essentials"_s});
    EXPECT_EQ(plan.result.profileTitle(u"Work"_s), u"Work"_s);
    EXPECT_EQ(plan.lines.last().id, 3);
}

TEST(RuleImportPlan, TheOwnProfileLimitSkipsNewProfilesAndTheirRules)
{
    RuleBackup::Profile garden = own(u"Custom-NEW"_s, u"Garden"_s);
    garden.apps = QList<RuleBackup::AppRule>{{u"com.a"_s, true}};
    RuleBackup backup = fileWith({garden});
    backup.schedules =
        QList<RuleBackup::Schedule>{{u"Custom-NEW"_s, {u"mon"_s}, u"9:00"_s, u"10:00"_s, {}}};

    const RuleImportPlan merged = preview(backup, withUserProfiles(8));
    EXPECT_EQ(merged.skipped, QList<QString>{u"Garden"_s});
    EXPECT_TRUE(merged.isEmpty());
    EXPECT_FALSE(merged.result.profileSchedules);

    // Replace counts the eight before it removes them.
    const RuleImportPlan replaced = preview(backup, withUserProfiles(8), RuleImportMode::replace);
    EXPECT_EQ(replaced.skipped, QList<QString>{u"Garden"_s});
    EXPECT_EQ(replaced.removedCount(), 8);
    EXPECT_FALSE(replaced.result.profileDefinitions);
}

TEST(RuleImportPlan, DestinationRulesMatchByKeyAndReplaceKeepsTimedRules)
{
    SavedPreferences preferences;
    const ConnectionRule timed = ConnectionRule::make(u"com.a"_s, u"a.com"_s, {}, u"any"_s, true,
                                                      u"Work"_s, exportMoment, {}, {});
    const ConnectionRule permanent = ConnectionRule::make(u"com.a"_s, u"b.com"_s, u"80"_s, u"any"_s,
                                                          true, u"Work"_s, {}, {}, {});
    preferences.connectionRules = QList<ConnectionRule>{timed, permanent};

    RuleBackup::Profile work{u"work"_s};
    work.destinations = QList<RuleBackup::DestinationRule>{
        {u"com.a"_s, u"A.com."_s, {}, {}, true, {}, {}},
        {u"com.a"_s, u"b.com"_s, u"80"_s, u"any"_s, false, u"any"_s, {}},
        {u"com.a"_s, u"10.1.2.3/8"_s, {}, {}, false, u"UDP"_s, true},
    };
    const RuleImportPlan plan = preview(fileWith({work}), preferences, RuleImportMode::replace);
    EXPECT_EQ(linesOf(plan),
              (QList<std::pair<Kind, QString>>{
                  {Kind::added, u"Allow a.com for com.a in Work"_s},
                  {Kind::changed, u"Block b.com:80 for com.a in Work, was Allow"_s},
                  {Kind::added, u"Block 10.0.0.0/8 for com.a in Work"_s},
              }));
    const QList<ConnectionRule> rules = *plan.result.connectionRules;
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(rules[0], timed);
    EXPECT_EQ(rules[1].id, permanent.id);
    EXPECT_FALSE(rules[2].expires);
    EXPECT_EQ(rules[3].transport, u"udp"_s);
    EXPECT_FALSE(rules[3].exact);
}

TEST(RuleImportPlan, ReplaceWithoutEveryAppRemovesSitesAndExceptions)
{
    const RuleImportPlan plan = preview(fileWith({}), wellFormed(), RuleImportMode::replace);
    const auto lines = linesOf(plan);
    EXPECT_TRUE(lines.contains(std::pair{Kind::removed, u"Block ads.example.com for every app"_s}));
    EXPECT_TRUE(lines.contains(std::pair{Kind::removed, u"Allow good.example past Protection"_s}));
    EXPECT_TRUE(
        lines.contains(std::pair{Kind::removed, u"Let com.b reach x.com despite the blocklist"_s}));
    EXPECT_TRUE(lines.contains(std::pair{Kind::removed, u"Remove profile: Office"_s}));
    EXPECT_TRUE(
        lines.contains(std::pair{Kind::removed, u"Ask before com.a reaches a new destination"_s}));
    EXPECT_FALSE(plan.result.blockedHosts);
    EXPECT_FALSE(plan.result.allowedSites);
    EXPECT_FALSE(plan.result.domainExceptions);
    EXPECT_FALSE(plan.result.askDestinations);
    for (qsizetype i = 0; i < plan.lines.size(); ++i)
        EXPECT_EQ(plan.lines[i].id, i);
}

TEST(RuleImportPlan, SchedulesPoliciesAndAppleSoftware)
{
    SavedPreferences preferences;
    preferences.askNewApps = true;
    RuleBackup backup = fileWith({RuleBackup::Profile{u"work"_s}});
    backup.newApps = u"allow"_s;
    backup.alertNewApps = true;
    backup.allowApple = false;
    backup.schedules = QList<RuleBackup::Schedule>{
        {u"work"_s, {u"FRI"_s, u"mon"_s, u"mon"_s}, u"9:00"_s, u"18:00"_s, {}}};
    const RuleImportPlan plan = preview(backup, preferences);
    EXPECT_EQ(linesOf(plan),
              (QList<std::pair<Kind, QString>>{
                  {Kind::added, u"Schedule Work: Mon and Fri, 09:00–18:00"_s},
                  {Kind::changed, u"Allow and list new apps"_s},
              }));
    EXPECT_EQ(plan.result.profileSchedules->first().days, (QList<qint64>{2, 6}));
    EXPECT_TRUE(plan.result.profileSchedules->first().enabled);
    EXPECT_EQ(plan.result.defaultNewAppMode(), NewAppPolicy::Mode::alert);
    EXPECT_FALSE(plan.result.allowApple);

    backup.schedules->first().on = false;
    const RuleImportPlan turnedOff = preview(backup, plan.result);
    EXPECT_EQ(linesOf(turnedOff),
              (QList<std::pair<Kind, QString>>{
                  {Kind::changed, u"Turn off Work: Mon and Fri, 09:00–18:00"_s}}));
}

TEST(RuleImportPlanMerge, EveryAppListsMergeByNormalForm)
{
    struct Row
    {
        const char *name;
        std::optional<QList<QString>> current;
        std::optional<QList<QString>> file;
        RuleImportMode mode;
        std::optional<QList<QString>> result;
        QList<std::pair<Kind, QString>> lines;
    };
    const auto added = [](const QString &host) {
        return std::pair<Kind, QString>{Kind::added, u"Block "_s + host + u" for every app"_s};
    };
    const auto removed = [](const QString &host) {
        return std::pair<Kind, QString>{Kind::removed, u"Block "_s + host + u" for every app"_s};
    };
    const Row rows[] = {
        {"both absent", {}, {}, RuleImportMode::replace, {}, {}},
        {"repeated in the file",
         {},
         QList<QString>{u"A.com"_s, u"a.com"_s},
         RuleImportMode::merge,
         QList<QString>{u"a.com"_s},
         {added(u"a.com"_s)}},
        {"stored capital kept by merge",
         QList<QString>{u"B.com"_s},
         QList<QString>{u"b.com"_s},
         RuleImportMode::merge,
         QList<QString>{u"B.com"_s, u"b.com"_s},
         {added(u"b.com"_s)}},
        {"stored capital removed by replace",
         QList<QString>{u"B.com"_s},
         QList<QString>{u"b.com"_s},
         RuleImportMode::replace,
         QList<QString>{u"b.com"_s},
         {added(u"b.com"_s), removed(u"B.com"_s)}},
        {"merge sorts and drops an empty list",
         QList<QString>{u"z.com"_s, u"a.com"_s},
         {},
         RuleImportMode::merge,
         QList<QString>{u"a.com"_s, u"z.com"_s},
         {}},
        {"empty stored list", QList<QString>{}, {}, RuleImportMode::merge, {}, {}},
        {"rejected entry", {}, QList<QString>{u"not a host"_s}, RuleImportMode::merge, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<RuleImportLine> lines;
        const auto merged = RuleImportPlan::mergeBlockedHosts(
            row.current, row.file, [](const QString &text) { return DomainPolicy::entry(text); },
            lines, row.mode);
        EXPECT_EQ(merged, row.result);
        QList<std::pair<Kind, QString>> texts;
        for (const RuleImportLine &line : lines)
            texts.append({line.kind, line.text});
        EXPECT_EQ(texts, row.lines);
    }
    EXPECT_EQ(RuleImportPlan::userDefinitions({{u"work"_s, {}, {}}, {u"Work"_s, {}, {}}}),
              (QList<ProfileDefinition>{{u"work"_s, {}, {}}}));
}
