#pragma once

#include "ProfileOptions.h"
#include "RuleBackup.h"

#include "Approvals/NewAppPolicy.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// One profile as a small file ("zoradur-profile", version 1) to hand to another machine or
// person: its name, symbol, new-app policy, Apple-software choice, VPN requirement, app
// verdicts and destination rules. A profile read from such a file obeys the same checks as a
// profile inside a rules file.
struct SharedProfile
{
    static constexpr QStringView formatID = u"zoradur-profile";
    static constexpr qint64 currentVersion = 1;
    static constexpr QStringView fileExtension = u"zoradurprofile";
    static constexpr qsizetype maxFileBytes = 2'000'000;
    static constexpr qsizetype maxAppRules = 20'000;

    QString format;
    qint64 version = 0;
    QString name;
    std::optional<QString> symbol;
    NewAppPolicy::Mode newApps = NewAppPolicy::Mode::ask;
    bool allowApple = false;
    ProfileVPNRequirement vpn = ProfileVPNRequirement::inherit;
    QList<RuleBackup::AppRule> apps;
    QList<RuleBackup::DestinationRule> destinations;

    bool operator==(const SharedProfile &) const = default;

    // The record of one profile of the settings; Unrestricted and unknown ids have none.
    [[nodiscard]] static Result<SharedProfile> make(const QString &profileID,
                                                    const SavedPreferences &preferences);
    // Pretty-printed with sorted keys and unescaped slashes.
    [[nodiscard]] QByteArray encoded() const;

    // Reads at most one byte more than the limit, so a larger file is never read whole.
    [[nodiscard]] static Result<SharedProfile> read(const QString &path);
    [[nodiscard]] static Result<SharedProfile> decode(const QByteArray &bytes);
    [[nodiscard]] Result<void> validate() const;

    // The file's name, or it with " 2" … " 15" when taken (" 15" is returned unchecked).
    QString availableName(const SavedPreferences &preferences) const;
    // Adds the profile under `name` as a new user profile and returns its id; on failure the
    // preferences stay as they were.
    [[nodiscard]] Result<QString> add(const QString &name, SavedPreferences &preferences) const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"format", self.format);
        visit(u"version", self.version);
        visit(u"name", self.name);
        visit(u"symbol", self.symbol);
        visit(u"newApps", self.newApps);
        visit(u"allowApple", self.allowApple);
        visit(u"vpn", self.vpn);
        visit(u"apps", self.apps);
        visit(u"destinations", self.destinations);
    }
};

} // namespace zoradur
