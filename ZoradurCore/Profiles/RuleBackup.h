#pragma once

#include "ProfileDefinition.h"
#include "ProfileOptions.h"

#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;
struct SavedPreferences;

// The rules export file ("zoradur-rules", version 1): every profile with its app rules,
// destination rules and options, the new-app policy, the sites blocked or allowed for every
// app, per-app domain exceptions and the profile schedules. It carries a rule set to another
// machine or into a backup; nothing of a file read from outside reaches the settings before
// the whole of it passed `decode`.
struct RuleBackup
{
    static constexpr QStringView formatID = u"zoradur-rules";
    static constexpr qint64 currentVersion = 1;
    static constexpr qsizetype maxFileBytes = 2'000'000;

    struct AppRule
    {
        QString app; // a rule key
        bool allow = false;

        bool operator==(const AppRule &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"app", self.app);
            visit(u"allow", self.allow);
        }
    };

    // Written with its protocol under "protocol"; "networkProtocol" is read too, so that
    // rules files and shared-profile files read each other's rules.
    struct DestinationRule
    {
        QString app;
        QString host; // a domain, address or address range
        std::optional<QString> port;
        std::optional<QString> direction; // "any", "outgoing", "incoming"
        bool allow = false;
        std::optional<QString> networkProtocol; // "tcp", "udp" or "any", any letter case
        std::optional<bool> exact;

        bool operator==(const DestinationRule &) const = default;
    };

    struct Exception
    {
        QString app;
        QList<QString> domains;

        bool operator==(const Exception &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"app", self.app);
            visit(u"domains", self.domains);
        }
    };

    struct EveryApp
    {
        std::optional<QList<QString>> blocked;
        std::optional<QList<QString>> allowedSites; // allowed past Protection
        std::optional<QList<Exception>> exceptions;

        bool operator==(const EveryApp &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"blocked", self.blocked);
            visit(u"allowedSites", self.allowedSites);
            visit(u"exceptions", self.exceptions);
        }
    };

    struct Schedule
    {
        QString profile; // the profile's file id
        QList<QString> days; // "sun" … "sat"
        QString start; // "09:00"
        QString end;
        std::optional<bool> on;

        bool operator==(const Schedule &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"profile", self.profile);
            visit(u"days", self.days);
            visit(u"start", self.start);
            visit(u"end", self.end);
            visit(u"on", self.on);
        }
    };

    struct Profile
    {
        QString id; // "essentials", "work", "unrestricted", or a user profile's own id
        std::optional<QString> name = std::nullopt;
        std::optional<QString> symbol = std::nullopt;
        std::optional<QList<AppRule>> apps = std::nullopt;
        std::optional<QList<DestinationRule>> destinations = std::nullopt;
        std::optional<ProfileOptions> options = std::nullopt;

        bool operator==(const Profile &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"id", self.id);
            visit(u"name", self.name);
            visit(u"symbol", self.symbol);
            visit(u"apps", self.apps);
            visit(u"destinations", self.destinations);
            visit(u"options", self.options);
        }
    };

    QString format;
    qint64 version = 0;
    // Whole seconds: the file's ISO 8601 text has no fraction.
    std::optional<Date> exported;
    std::optional<QString> newApps; // "ask", "allow", "block", and on reading "alert"
    std::optional<bool> alertNewApps;
    std::optional<QList<QString>> askDestinations;
    std::optional<bool> allowApple;
    std::optional<QString> fallbackProfile;
    QList<Profile> profiles;
    std::optional<EveryApp> everyApp;
    std::optional<QList<Schedule>> schedules;

    bool operator==(const RuleBackup &) const = default;

    // Writing.
    [[nodiscard]] static RuleBackup make(const SavedPreferences &preferences, Date exported);
    [[nodiscard]] static Profile exportProfile(const QString &id,
                                               const QList<ProfileDefinition> &definitions,
                                               const SavedPreferences &preferences);
    // Pretty-printed with sorted keys and unescaped slashes.
    [[nodiscard]] QByteArray encoded() const;
    // "Zoradur rules 2026-03-01.json".
    static QString suggestedFileName(const Calendar &calendar, Date date);
    // The text after "process:" for a process key, else the key.
    static QString displayApp(const QString &key);

    // Reading: the size cap, the format and version, then `validate`. The failure's message
    // is the text to show.
    [[nodiscard]] static Result<RuleBackup> decode(const QByteArray &bytes);
    // Reads a file the person picked, never more than one byte past the limit, then decodes.
    [[nodiscard]] static Result<RuleBackup> readFile(const QString &path);
    // The first problem of content, as "Nothing was imported. " and its reason.
    [[nodiscard]] Result<void> validate() const;

    // Entry checks and conversions shared by every reader of rules from outside.
    // A bundle identifier or "process:" key: 1 to 300 characters, no line break, no "|".
    static bool isValidAppKey(const QString &key);
    // Every key form an app rule may have: plain, "domain:", "owner:", "agent:", "team:".
    static bool isValidRuleKey(const QString &key);
    // The normal form of a destination host, address or range, or none.
    static std::optional<QString> destinationHost(const QString &host);
    // "Travel" is written "essentials", "Work" and "Unrestricted" in lower case.
    static QString exportProfileID(const QString &id);
    // The file's word for a built-in profile, in any letter case, read back to its id.
    static QString importProfileID(const QString &word);
    // "9:05" and "09:05" give 545.
    static std::optional<qint64> clockMinutes(const QString &text);
    // "sun" 1 … "sat" 7, any letter case.
    static std::optional<qint64> weekdayNumber(const QString &day);
    static QString weekdayName(qint64 day);
};

// The "Nothing was imported. " message of a content problem.
Error ruleBackupInvalid(const QString &reason);

namespace json {

template<>
struct Codec<RuleBackup::DestinationRule>
{
    static QJsonValue encode(Encoder &encoder, const RuleBackup::DestinationRule &rule);
    static bool decode(Decoder &decoder, const QJsonValue &value, RuleBackup::DestinationRule &out);
};

template<>
struct Codec<RuleBackup>
{
    static QJsonValue encode(Encoder &encoder, const RuleBackup &backup);
    static bool decode(Decoder &decoder, const QJsonValue &value, RuleBackup &out);
};

} // namespace json

} // namespace zoradur
