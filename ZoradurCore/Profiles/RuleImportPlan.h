#pragma once

#include "RuleBackup.h"

#include "Models/RawValue.h"
#include "Settings/SavedPreferences.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zoradur {

class Calendar;

// Merge adds and changes and keeps what the file does not mention; replace also removes it.
enum class RuleImportMode { merge, replace };

template<>
struct RawValues<RuleImportMode>
{
    static constexpr std::array table{std::pair{RuleImportMode::merge, u"merge"},
                                      std::pair{RuleImportMode::replace, u"replace"}};
};

// One line of an import preview.
struct RuleImportLine
{
    enum class Kind { added, changed, removed };

    qint64 id = 0; // the line's position in the plan
    Kind kind = Kind::added;
    QString text;

    bool operator==(const RuleImportLine &) const = default;
};

// What importing a rules file would do: the settings afterwards and one line for each visible
// change. Building a plan changes nothing; the caller stores `result` once the person has
// seen the lines and confirmed.
struct RuleImportPlan
{
    using AppName = std::function<QString(const QString &appKey)>;
    using ProfileIDMaker = std::function<QString(const SavedPreferences &)>;

    SavedPreferences result;
    QList<RuleImportLine> lines;
    // Names of file profiles left out: the own-profile limit was reached or the name refused.
    QList<QString> skipped;
    // File profile id (after the built-in word mapping) → its id in `result`.
    QMap<QString, QString> profileMap;

    bool operator==(const RuleImportPlan &) const = default;

    // `backup` should have passed RuleBackup::validate; the plan never fails, it passes over
    // what it cannot use. Schedules are described in `calendar` and its locale.
    [[nodiscard]] static RuleImportPlan preview(const RuleBackup &backup,
                                                const SavedPreferences &preferences,
                                                RuleImportMode mode, const AppName &appName,
                                                const Calendar &calendar,
                                                const ProfileIDMaker &makeProfileID = {});

    qsizetype addedCount() const { return count(RuleImportLine::Kind::added); }
    qsizetype changedCount() const { return count(RuleImportLine::Kind::changed); }
    qsizetype removedCount() const { return count(RuleImportLine::Kind::removed); }
    bool isEmpty() const { return lines.isEmpty(); }

    // The steps' shared helpers.
    static void addLine(RuleImportLine::Kind kind, const QString &text,
                        QList<RuleImportLine> &lines);
    // "Allow" or "Block".
    static QString verdictWord(bool allowed);
    using Normalizer = std::function<std::optional<QString>(const QString &)>;
    [[nodiscard]] static std::optional<QList<QString>>
    mergeBlockedHosts(const std::optional<QList<QString>> &current,
                      const std::optional<QList<QString>> &file, const Normalizer &normalizer,
                      QList<RuleImportLine> &lines, RuleImportMode mode);
    [[nodiscard]] static std::optional<QList<QString>>
    mergeAllowedSites(const std::optional<QList<QString>> &current,
                      const std::optional<QList<QString>> &file, QList<RuleImportLine> &lines,
                      RuleImportMode mode);
    static QString allowedSiteText(const QString &site);
    static bool isUnkeptPermanentRule(const ConnectionRule &rule, const QSet<QUuid> &kept);
    static bool isKeptException(const QString &domain, const QString &app,
                                const QSet<QString> &keys);
    static bool isUnkeptSchedule(const ProfileSchedule &schedule, const QSet<QUuid> &kept);
    using DomainLists = QMap<QString, QList<QString>>;
    static DomainLists nonEmptyDomainLists(DomainLists lists);
    static DomainLists sortedDomainLists(DomainLists lists);
    // The definitions of user profiles: ids other than exactly the three built-in ones.
    static QList<ProfileDefinition> userDefinitions(const QList<ProfileDefinition> &definitions);
    static std::optional<qsizetype> definitionIndex(const QList<ProfileDefinition> &definitions,
                                                    const QString &id);

private:
    qsizetype count(RuleImportLine::Kind kind) const;
};

} // namespace zoradur
