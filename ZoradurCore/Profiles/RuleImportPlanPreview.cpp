// The import plan's builder: walks a rules file in a fixed order and records each visible
// change as a line. The order of the steps is the order of the lines.

#include "RuleImportPlan.h"

#include "ProfileEditing.h"
#include "TextOrder.h"

#include "FilterModel/DomainPolicy.h"
#include "FilterModel/HostName.h"
#include "Models/Calendar.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Kind = RuleImportLine::Kind;

QString tr(const char *text, const char *comment = "Rules import preview")
{
    return QCoreApplication::translate("RuleImportPlan", text, comment);
}

// Identity of a destination rule during an import; its verdict may differ.
struct DestinationKey
{
    QString profile;
    QString app;
    QString host;
    QString port;
    QString direction;
    std::optional<QString> transport;
    bool exact = false;

    bool operator==(const DestinationKey &) const = default;
};

size_t qHash(const DestinationKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.profile, key.app, key.host, key.port, key.direction,
                      key.transport.has_value(), key.transport.value_or(QString()), key.exact);
}

DestinationKey keyOf(const ConnectionRule &rule)
{
    return {rule.profile,
            rule.app,
            rule.host,
            rule.port,
            rule.direction,
            rule.transport,
            rule.exact.value_or(false)};
}

QString destinationText(const QString &host, const QString &port)
{
    return port.isEmpty() ? host : host + u':' + port;
}

QList<qint64> normalizedDays(QList<qint64> days)
{
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

class Builder
{
public:
    Builder(const RuleBackup &backup, const SavedPreferences &preferences, RuleImportMode mode,
            const RuleImportPlan::AppName &appName, const Calendar &calendar,
            const RuleImportPlan::ProfileIDMaker &makeProfileID)
        : m_backup(backup)
        , m_mode(mode)
        , m_appName(appName)
        , m_calendar(calendar)
        , m_makeProfileID(makeProfileID ? makeProfileID : [](const SavedPreferences &current) {
            return ProfileEditing::makeProfileID(current);
        })
    {
        m_plan.result = preferences;
    }

    RuleImportPlan build()
    {
        importProfiles();
        importDefaultProfile();
        if (replacing())
            removeProfilesNotInFile();
        importOptionsAndAppRules();
        if (replacing())
            removeAppRulesOfOtherProfiles();
        importDestinationRules();
        importSites();
        importExceptions();
        importSchedules();
        importNewAppPolicy();
        importAskDestinations();
        importAppleSoftware();
        m_plan.result.repairProfileReferences();
        return std::move(m_plan);
    }

private:
    bool replacing() const { return m_mode == RuleImportMode::replace; }
    SavedPreferences &result() { return m_plan.result; }
    void line(Kind kind, const QString &text) { RuleImportPlan::addLine(kind, text, m_plan.lines); }
    QString title(const QString &id) const { return m_plan.result.profileTitle(id); }
    QString app(const QString &key) const { return m_appName ? m_appName(key) : key; }
    QList<ProfileDefinition> definitions() const
    {
        return m_plan.result.profileDefinitions.value_or(QList<ProfileDefinition>{});
    }
    void storeDefinitions(const QList<ProfileDefinition> &definitions)
    {
        if (definitions.isEmpty())
            result().profileDefinitions.reset();
        else
            result().profileDefinitions = definitions;
    }
    bool isTarget(const QString &id) const
    {
        return std::find(m_plan.profileMap.cbegin(), m_plan.profileMap.cend(), id)
            != m_plan.profileMap.cend();
    }
    // The file's profiles that the import took, with their ids in the result.
    template<typename Visit>
    void forEachTakenProfile(Visit visit) const
    {
        for (const RuleBackup::Profile &profile : m_backup.profiles) {
            const auto mapped =
                m_plan.profileMap.constFind(RuleBackup::importProfileID(profile.id));
            if (mapped != m_plan.profileMap.cend())
                visit(profile, *mapped);
        }
    }

    void importProfiles()
    {
        for (const RuleBackup::Profile &profile : m_backup.profiles) {
            const QString id = RuleBackup::importProfileID(profile.id);
            const QString trimmedName = profile.name.value_or(QString()).trimmed();
            if (NetworkProfile{id}.isBuiltIn())
                importBuiltIn(profile, id, trimmedName);
            else
                importOwnProfile(profile, id, trimmedName);
        }
    }

    void importBuiltIn(const RuleBackup::Profile &profile, const QString &id,
                       const QString &trimmedName)
    {
        m_plan.profileMap.insert(id, id);
        if (m_mode == RuleImportMode::merge && !profile.name && !profile.symbol)
            return;
        const std::optional<QString> newName =
            trimmedName.isEmpty() ? std::nullopt : std::optional<QString>(trimmedName);
        QList<ProfileDefinition> all = definitions();
        const std::optional<qsizetype> index = RuleImportPlan::definitionIndex(all, id);
        const std::optional<QString> currentName = index ? all[*index].name : std::nullopt;
        const std::optional<QString> currentSymbol = index ? all[*index].symbol : std::nullopt;
        if (newName == currentName && profile.symbol == currentSymbol)
            return;
        const QString before = title(id);
        all.removeIf([&id](const ProfileDefinition &definition) { return definition.id == id; });
        if (newName || profile.symbol)
            all.append(ProfileDefinition{id, newName, profile.symbol});
        storeDefinitions(all);
        const QString after = title(id);
        if (before == after)
            line(Kind::changed, tr("New icon for %1").arg(after));
        else
            line(Kind::changed, tr("Rename %1 to %2").arg(before, after));
    }

    void importOwnProfile(const RuleBackup::Profile &profile, const QString &id,
                          const QString &trimmedName)
    {
        QList<ProfileDefinition> all = definitions();
        const QString fileKey = NetworkProfile::nameKey(trimmedName);
        for (ProfileDefinition &definition : all) {
            if (NetworkProfile{definition.id}.isBuiltIn())
                continue;
            const bool sameName = !fileKey.isEmpty() && definition.name
                && NetworkProfile::nameKey(*definition.name) == fileKey;
            if (definition.id != id && !sameName)
                continue;
            m_plan.profileMap.insert(id, definition.id);
            const bool nameChanged = definition.name != trimmedName;
            const bool symbolChanged = profile.symbol && profile.symbol != definition.symbol;
            if (nameChanged || symbolChanged) {
                const QString oldName = definition.name.value_or(definition.id);
                definition.name = trimmedName;
                if (profile.symbol)
                    definition.symbol = profile.symbol;
                storeDefinitions(all);
                if (nameChanged)
                    line(Kind::changed, tr("Rename %1 to %2").arg(oldName, trimmedName));
            }
            return;
        }

        const bool roomLeft =
            RuleImportPlan::userDefinitions(all).size() < ProfileEditing::maxCustomProfiles;
        if (roomLeft && ProfileEditing::validatedName(trimmedName, std::nullopt, all).ok()) {
            // Long ids from outside are not kept: they are ours to bound.
            constexpr qsizetype longestKeptID = 40;
            const bool idTaken = RuleImportPlan::definitionIndex(all, id).has_value();
            const QString newID =
                idTaken || id.size() > longestKeptID ? m_makeProfileID(result()) : id;
            all.append(ProfileDefinition{newID, trimmedName, profile.symbol});
            storeDefinitions(all);
            m_plan.profileMap.insert(id, newID);
            line(Kind::added, tr("New profile: %1").arg(trimmedName));
            return;
        }
        m_plan.skipped.append(trimmedName.isEmpty() ? profile.id : trimmedName);
    }

    void importDefaultProfile()
    {
        if (!m_backup.fallbackProfile)
            return;
        const auto mapped =
            m_plan.profileMap.constFind(RuleBackup::importProfileID(*m_backup.fallbackProfile));
        if (mapped == m_plan.profileMap.cend() || result().fallbackProfile == *mapped)
            return;
        result().fallbackProfile = *mapped;
        line(Kind::changed,
             QCoreApplication::translate("RuleImportPlan", "Default profile: %1")
                 .arg(title(*mapped)));
    }

    void removeProfilesNotInFile()
    {
        for (const ProfileDefinition &definition : RuleImportPlan::userDefinitions(definitions())) {
            if (isTarget(definition.id))
                continue;
            if (ProfileEditing::remove(result(), definition.id).ok())
                line(Kind::removed,
                     tr("Remove profile: %1").arg(definition.name.value_or(definition.id)));
        }
    }

    void importOptionsAndAppRules()
    {
        forEachTakenProfile([this](const RuleBackup::Profile &profile, const QString &target) {
            if (profile.options) {
                const bool hasEntry =
                    result().profileOptions && result().profileOptions->contains(target);
                if (!hasEntry || result().profileOptions->value(target) != *profile.options) {
                    if (!result().profileOptions)
                        result().profileOptions.emplace();
                    result().profileOptions->insert(target, *profile.options);
                    line(Kind::changed,
                         QCoreApplication::translate("RuleImportPlan", "Profile settings: %1")
                             .arg(title(target)));
                }
            }

            QMap<QString, bool> current = result().rules.value(target);
            QList<RuleBackup::AppRule> fileRules =
                profile.apps.value_or(QList<RuleBackup::AppRule>{});
            std::stable_sort(fileRules.begin(), fileRules.end(),
                             [](const RuleBackup::AppRule &a, const RuleBackup::AppRule &b) {
                                 return TextOrder::less(a.app, b.app);
                             });
            QSet<QString> listed;
            for (const RuleBackup::AppRule &rule : std::as_const(fileRules)) {
                listed.insert(rule.app);
                const auto found = current.constFind(rule.app);
                if (found == current.cend()) {
                    line(Kind::added, appRuleText(rule.allow, rule.app, target));
                } else if (*found != rule.allow) {
                    line(Kind::changed,
                         tr("%1 %2 in %3, was %4",
                            "Rules import preview: verdict, app, profile, old verdict")
                             .arg(RuleImportPlan::verdictWord(rule.allow), app(rule.app),
                                  title(target), RuleImportPlan::verdictWord(*found)));
                }
                current.insert(rule.app, rule.allow);
            }
            if (replacing()) {
                for (const QString &key : TextOrder::sorted(current.keys())) {
                    if (listed.contains(key))
                        continue;
                    line(Kind::removed, appRuleText(current.value(key), key, target));
                    current.remove(key);
                }
            }
            if (current.isEmpty())
                result().rules.remove(target);
            else
                result().rules.insert(target, current);
        });
    }

    QString appRuleText(bool allowed, const QString &key, const QString &profile) const
    {
        return tr("%1 %2 in %3", "Rules import preview: verdict, app, profile")
            .arg(RuleImportPlan::verdictWord(allowed), app(key), title(profile));
    }

    void removeAppRulesOfOtherProfiles()
    {
        for (const QString &profile : TextOrder::sorted(result().rules.keys())) {
            if (isTarget(profile))
                continue;
            const QMap<QString, bool> rules = result().rules.value(profile);
            for (const QString &key : TextOrder::sorted(rules.keys()))
                line(Kind::removed, appRuleText(rules.value(key), key, profile));
            result().rules.remove(profile);
        }
    }

    QString destinationRuleText(bool allowed, const QString &destination, const QString &appKey,
                                const QString &profile) const
    {
        return tr("%1 %2 for %3 in %4", "Rules import preview: verdict, destination, app, profile")
            .arg(RuleImportPlan::verdictWord(allowed), destination, app(appKey), title(profile));
    }

    void importDestinationRules()
    {
        QList<ConnectionRule> rules = result().connectionRules.value_or(QList<ConnectionRule>{});
        QHash<DestinationKey, qsizetype> index;
        for (qsizetype i = 0; i < rules.size(); ++i) {
            if (!rules[i].expires && !index.contains(keyOf(rules[i])))
                index.insert(keyOf(rules[i]), i);
        }
        QSet<QUuid> kept;
        forEachTakenProfile([&](const RuleBackup::Profile &profile, const QString &target) {
            for (const RuleBackup::DestinationRule &fileRule :
                 profile.destinations.value_or(QList<RuleBackup::DestinationRule>{})) {
                const std::optional<QString> host = RuleBackup::destinationHost(fileRule.host);
                if (!host)
                    continue;
                const QString protocol = fileRule.networkProtocol.value_or(QString()).toLower();
                const std::optional<QString> transport =
                    protocol == "tcp"_L1 || protocol == "udp"_L1 ? std::optional<QString>(protocol)
                                                                 : std::nullopt;
                const bool exact = fileRule.exact.value_or(false) && !isAddressLiteral(*host)
                    && !host->contains(u'/');
                const DestinationKey key{target,
                                         fileRule.app,
                                         *host,
                                         fileRule.port.value_or(QString()),
                                         fileRule.direction.value_or(u"any"_s),
                                         transport,
                                         exact};
                const QString destination = destinationText(key.host, key.port);
                if (const auto found = index.constFind(key); found != index.cend()) {
                    ConnectionRule &rule = rules[*found];
                    if (rule.allowed != fileRule.allow) {
                        line(Kind::changed,
                             tr("%1 %2 for %3 in %4, was %5",
                                "Rules import preview: verdict, destination, app, profile, old "
                                "verdict")
                                 .arg(RuleImportPlan::verdictWord(fileRule.allow), destination,
                                      app(fileRule.app), title(target),
                                      RuleImportPlan::verdictWord(rule.allowed)));
                        rule.allowed = fileRule.allow;
                    }
                    kept.insert(rule.id);
                    continue;
                }
                const ConnectionRule created{QUuid::createUuid(),
                                             key.app,
                                             key.host,
                                             key.port,
                                             key.direction,
                                             fileRule.allow,
                                             target,
                                             std::nullopt,
                                             transport,
                                             exact ? std::optional<bool>(true) : std::nullopt};
                rules.append(created);
                index.insert(key, rules.size() - 1);
                kept.insert(created.id);
                line(Kind::added,
                     destinationRuleText(fileRule.allow, destination, key.app, target));
            }
        });
        if (replacing()) {
            for (const ConnectionRule &rule : std::as_const(rules)) {
                if (RuleImportPlan::isUnkeptPermanentRule(rule, kept))
                    line(Kind::removed,
                         destinationRuleText(rule.allowed, destinationText(rule.host, rule.port),
                                             rule.app, rule.profile));
            }
            rules.removeIf([&kept](const ConnectionRule &rule) {
                return RuleImportPlan::isUnkeptPermanentRule(rule, kept);
            });
        }
        if (rules.isEmpty())
            result().connectionRules.reset();
        else
            result().connectionRules = rules;
    }

    void importSites()
    {
        const std::optional<RuleBackup::EveryApp> &everyApp = m_backup.everyApp;
        const auto domainEntry = [](const QString &text) {
            return DomainPolicy::entry(text);
        };
        result().blockedHosts = RuleImportPlan::mergeBlockedHosts(
            result().blockedHosts, everyApp ? everyApp->blocked : std::nullopt, domainEntry,
            m_plan.lines, m_mode);
        result().allowedSites = RuleImportPlan::mergeAllowedSites(
            result().allowedSites, everyApp ? everyApp->allowedSites : std::nullopt, m_plan.lines,
            m_mode);
    }

    void importExceptions()
    {
        RuleImportPlan::DomainLists lists =
            result().domainExceptions.value_or(RuleImportPlan::DomainLists{});
        const auto text = [this](const QString &appKey, const QString &domain) {
            return tr("Let %1 reach %2 despite the blocklist").arg(app(appKey), domain);
        };
        QSet<QString> keys;
        const QList<RuleBackup::Exception> fileExceptions = m_backup.everyApp
            ? m_backup.everyApp->exceptions.value_or(QList<RuleBackup::Exception>{})
            : QList<RuleBackup::Exception>{};
        for (const RuleBackup::Exception &exception : fileExceptions) {
            for (const QString &entry : exception.domains) {
                const std::optional<QString> domain = DomainPolicy::entry(entry);
                if (!domain)
                    continue;
                keys.insert(exception.app + u'|' + *domain);
                QList<QString> &domains = lists[exception.app];
                if (!domains.contains(*domain)) {
                    domains.append(*domain);
                    line(Kind::added, text(exception.app, *domain));
                }
            }
        }
        if (replacing()) {
            for (const QString &appKey : TextOrder::sorted(lists.keys())) {
                QList<QString> &domains = lists[appKey];
                for (const QString &domain : std::as_const(domains)) {
                    if (!RuleImportPlan::isKeptException(domain, appKey, keys))
                        line(Kind::removed, text(appKey, domain));
                }
                domains.removeIf([&](const QString &domain) {
                    return !RuleImportPlan::isKeptException(domain, appKey, keys);
                });
            }
        }
        lists = RuleImportPlan::sortedDomainLists(RuleImportPlan::nonEmptyDomainLists(lists));
        if (lists.isEmpty())
            result().domainExceptions.reset();
        else
            result().domainExceptions = lists;
    }

    QString scheduleLabel(const ProfileSchedule &schedule) const
    {
        return tr("%1: %2", "Rules import preview: a profile and its schedule")
            .arg(title(schedule.profile), schedule.summary(m_calendar, m_calendar.locale()));
    }

    void importSchedules()
    {
        QList<ProfileSchedule> schedules =
            result().profileSchedules.value_or(QList<ProfileSchedule>{});
        const char *scheduleComment = "Rules import preview: a schedule";
        QSet<QUuid> kept;
        for (const RuleBackup::Schedule &fileSchedule :
             m_backup.schedules.value_or(QList<RuleBackup::Schedule>{})) {
            const auto target =
                m_plan.profileMap.constFind(RuleBackup::importProfileID(fileSchedule.profile));
            const std::optional<qint64> start = RuleBackup::clockMinutes(fileSchedule.start);
            const std::optional<qint64> end = RuleBackup::clockMinutes(fileSchedule.end);
            if (target == m_plan.profileMap.cend() || !start || !end)
                continue;
            QList<qint64> days;
            for (const QString &day : fileSchedule.days) {
                if (const std::optional<qint64> number = RuleBackup::weekdayNumber(day))
                    days.append(*number);
            }
            days = normalizedDays(days);
            const bool enabled = fileSchedule.on.value_or(true);
            const auto same = std::find_if(
                schedules.begin(), schedules.end(), [&](const ProfileSchedule &schedule) {
                    return schedule.profile == *target && normalizedDays(schedule.days) == days
                        && schedule.start == *start && schedule.end == *end;
                });
            if (same != schedules.end()) {
                if (same->enabled != enabled) {
                    same->enabled = enabled;
                    line(Kind::changed,
                         (enabled ? tr("Turn on %1", scheduleComment)
                                  : tr("Turn off %1", scheduleComment))
                             .arg(scheduleLabel(*same)));
                }
                kept.insert(same->id);
                continue;
            }
            const ProfileSchedule created{
                QUuid::createUuid(), *target, days, *start, *end, enabled};
            schedules.append(created);
            kept.insert(created.id);
            line(Kind::added, tr("Schedule %1", scheduleComment).arg(scheduleLabel(created)));
        }
        if (replacing()) {
            for (const ProfileSchedule &schedule : std::as_const(schedules)) {
                if (RuleImportPlan::isUnkeptSchedule(schedule, kept))
                    line(Kind::removed,
                         tr("Schedule %1", scheduleComment).arg(scheduleLabel(schedule)));
            }
            schedules.removeIf([&kept](const ProfileSchedule &schedule) {
                return RuleImportPlan::isUnkeptSchedule(schedule, kept);
            });
        }
        if (schedules.isEmpty())
            result().profileSchedules.reset();
        else
            result().profileSchedules = schedules;
    }

    void importNewAppPolicy()
    {
        if (!m_backup.newApps)
            return;
        const QString word = *m_backup.newApps == "allow"_L1 && m_backup.alertNewApps == true
            ? u"alert"_s
            : *m_backup.newApps;
        const std::optional<NewAppPolicy::Mode> mode = fromRawValue<NewAppPolicy::Mode>(word);
        if (!mode || *mode == result().defaultNewAppMode())
            return;
        result().setDefaultNewAppMode(*mode);
        line(Kind::changed, NewAppPolicy::title(*mode));
    }

    void importAskDestinations()
    {
        const QList<QString> current = result().askDestinations.value_or(QList<QString>{});
        const QSet<QString> currentSet(current.cbegin(), current.cend());
        const QList<QString> file = m_backup.askDestinations.value_or(QList<QString>{});
        const QSet<QString> fileSet(file.cbegin(), file.cend());
        if (!m_backup.askDestinations && !replacing())
            return;
        const auto text = [this](const QString &appKey) {
            return tr("Ask before %1 reaches a new destination").arg(app(appKey));
        };
        QSet<QString> stored = replacing() ? QSet<QString>{} : currentSet;
        for (const QString &appKey : TextOrder::sorted(fileSet.values())) {
            if (!currentSet.contains(appKey))
                line(Kind::added, text(appKey));
            stored.insert(appKey);
        }
        if (replacing()) {
            for (const QString &appKey : TextOrder::sorted(currentSet.values())) {
                if (!fileSet.contains(appKey))
                    line(Kind::removed, text(appKey));
            }
        }
        if (stored.isEmpty())
            result().askDestinations.reset();
        else
            result().askDestinations = TextOrder::sorted(stored.values());
    }

    void importAppleSoftware()
    {
        if (m_backup.allowApple == true && result().allowApple != true) {
            result().allowApple = true;
            line(Kind::changed, tr("Allow Apple software"));
        } else if (m_backup.allowApple == false && result().allowApple == true) {
            result().allowApple.reset();
            line(Kind::changed, tr("Stop allowing Apple software without a rule"));
        }
    }

    const RuleBackup &m_backup;
    const RuleImportMode m_mode;
    const RuleImportPlan::AppName &m_appName;
    const Calendar &m_calendar;
    const RuleImportPlan::ProfileIDMaker m_makeProfileID;
    RuleImportPlan m_plan;
};

} // namespace

RuleImportPlan RuleImportPlan::preview(const RuleBackup &backup,
                                       const SavedPreferences &preferences, RuleImportMode mode,
                                       const AppName &appName, const Calendar &calendar,
                                       const ProfileIDMaker &makeProfileID)
{
    return Builder(backup, preferences, mode, appName, calendar, makeProfileID).build();
}

} // namespace zoradur
