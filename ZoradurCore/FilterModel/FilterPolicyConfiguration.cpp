// Reading a policy from the dictionary the app writes into the filter's configuration.
#include "FilterPolicy.h"

#include "PropertyList.h"

#include "Models/JsonCoding.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The ownership of every held rule this process decodes: one value, made at the first hold,
// so that all holds of the process belong together.
QUuid holdOwnership()
{
    static const QUuid ownership = QUuid::createUuid();
    return ownership;
}

std::optional<QSet<QString>> textSet(const QVariant &value)
{
    const std::optional<QStringList> list = PropertyList::texts(value);
    if (!list)
        return std::nullopt;
    return QSet<QString>(list->cbegin(), list->cend());
}

// A whole table of one value type, or none when one value has another.
template<typename Value, typename Read>
std::optional<QMap<QString, Value>> table(const QVariant &value, Read read)
{
    const std::optional<QVariantMap> dictionary = PropertyList::dictionary(value);
    if (!dictionary)
        return std::nullopt;
    QMap<QString, Value> result;
    for (auto entry = dictionary->cbegin(); entry != dictionary->cend(); ++entry) {
        std::optional<Value> element = read(entry.value());
        if (!element)
            return std::nullopt;
        result.insert(entry.key(), std::move(*element));
    }
    return result;
}

// The pid an entry binds its rule to. A number that is no 32-bit pid, even cut to a whole
// number, cannot name a process: the entry is refused rather than bound to some other
// process or widened to every process of the app.
enum class PidReading { absent, valid, refused };
PidReading readPid(const QVariant &value, qint32 &pid)
{
    const std::optional<double> number = PropertyList::number(value);
    if (!number)
        return PidReading::absent;
    const double whole = std::trunc(*number);
    if (!(whole >= std::numeric_limits<qint32>::min()
          && whole <= std::numeric_limits<qint32>::max()))
        return PidReading::refused;
    pid = qint32(whole);
    return PidReading::valid;
}

// The entries of "temporary"; entries fail one by one.
QMap<QString, TemporaryRule> temporaryRules(const QMap<QString, QVariantMap> &entries)
{
    QMap<QString, TemporaryRule> rules;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const QVariantMap &fields = entry.value();
        const std::optional<bool> allowed = PropertyList::boolean(fields.value(u"allowed"_s));
        // This dictionary counts in seconds since 1970, unlike the connection rules' JSON.
        const std::optional<double> expires = PropertyList::number(fields.value(u"expires"_s));
        if (!allowed || !expires)
            continue;
        TemporaryRule rule;
        rule.allowed = *allowed;
        rule.expires = Date::fromSecondsSince1970(*expires);
        if (PropertyList::boolean(fields.value(u"hold"_s)) == true)
            rule.ownership = holdOwnership();
        qint32 pid = 0;
        switch (readPid(fields.value(u"pid"_s), pid)) {
        case PidReading::refused:
            continue;
        case PidReading::valid:
            rule.pid = pid;
            // The start time binds the rule to this one instance of the process; without it
            // the rule follows the pid alone.
            if (const std::optional<double> started =
                    PropertyList::number(fields.value(u"pidStarted"_s)))
                rule.pidStarted = Date::fromSecondsSince1970(*started);
            break;
        case PidReading::absent:
            break;
        }
        rules.insert(entry.key(), rule);
    }
    return rules;
}

// The standard alphabet with its padding, nothing else; a character outside Latin-1 becomes
// one outside the alphabet.
std::optional<QByteArray> base64Bytes(const std::optional<QString> &text)
{
    if (!text || text->size() % 4 != 0)
        return std::nullopt;
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("FilterPolicy", text);
}

// The Base64 text of a JSON list of rules. A rule that cannot be read is left out on its own
// and reported: dropping every rule for one bad one would let through all that the others
// block.
QList<ConnectionRule> decodedConnectionRules(const QVariant &value, QStringList &failures)
{
    const std::optional<QByteArray> bytes = base64Bytes(PropertyList::text(value));
    if (!bytes) {
        failures.append(translated(QT_TRANSLATE_NOOP(
            "FilterPolicy", "The destination rules are not Base64 text, so none of them apply.")));
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isArray()) {
        failures.append(translated(QT_TRANSLATE_NOOP(
            "FilterPolicy", "The destination rules are not a JSON list, so none of them apply.")));
        return {};
    }
    const QJsonArray array = document.array();
    QList<ConnectionRule> rules;
    rules.reserve(array.size());
    for (qsizetype position = 0; position < array.size(); ++position) {
        // The app's JSON coder counts dates in seconds since 2001.
        const Result<ConnectionRule> rule = json::decode<ConnectionRule>(array.at(position));
        if (rule)
            rules.append(*rule);
        else
            failures.append(
                translated(
                    QT_TRANSLATE_NOOP("FilterPolicy",
                                      "Destination rule %1 cannot be read and is left out. %2"))
                    .arg(QString::number(position + 1), rule.message()));
    }
    return rules;
}

} // namespace

FilterPolicy FilterPolicy::fromConfiguration(const QVariantMap &configuration)
{
    FilterPolicy policy;
    policy.enabled = false;
    const auto value = [&configuration](const char16_t *key) {
        return configuration.value(QString::fromUtf16(key));
    };
    const auto readFlag = [&value](const char16_t *key, bool &field) {
        if (const std::optional<bool> flag = PropertyList::boolean(value(key)))
            field = *flag;
    };
    const auto readSet = [&value](const char16_t *key, QSet<QString> &field) {
        if (std::optional<QSet<QString>> set = textSet(value(key)))
            field = std::move(*set);
    };

    readFlag(u"enabled", policy.enabled);
    readFlag(u"unrestricted", policy.unrestricted);
    readFlag(u"budgetReached", policy.budgetReached);
    readSet(u"quotaReached", policy.quotaReached);
    readFlag(u"updatersPaused", policy.updatersPaused);
    readFlag(u"syncPaused", policy.syncPaused);
    policy.stateLease = StateLease::fromConfiguration(value(u"stateLease"));
    readFlag(u"defaultAllow", policy.defaultAllow);
    readFlag(u"askNewApps", policy.askNewApps);
    readFlag(u"cutOpenConnections", policy.cutsOpenConnections);
    readSet(u"cutOpenConnectionsOnly", policy.cutOnly);
    readFlag(u"alertNewApps", policy.alertNewApps);
    readSet(u"askDestinations", policy.askDestinations);
    readFlag(u"allowApple", policy.allowApple);
    if (std::optional<QString> profile = PropertyList::text(value(u"profile")))
        policy.profile = std::move(*profile);
    readSet(u"teamsBlockedApps", policy.teamsBlockedApps);
    readFlag(u"requiresVPN", policy.requiresVPN);

    if (const auto rules = table<bool>(value(u"rules"), PropertyList::boolean))
        policy.setRules(*rules);
    if (const auto entries = table<QVariantMap>(value(u"temporary"), PropertyList::dictionary))
        policy.temporary = temporaryRules(*entries);
    if (configuration.contains(u"connectionRules"_s))
        policy.setConnectionRules(
            decodedConnectionRules(value(u"connectionRules"), policy.connectionRuleFailures));
    if (const std::optional<QStringList> entries = PropertyList::texts(value(u"blockedDomains")))
        policy.setBlockedEntries(*entries);
    if (const auto exceptions = table<QStringList>(value(u"domainExceptions"), PropertyList::texts))
        policy.setDomainExceptions(*exceptions);

    policy.killSwitch =
        KillSwitchPolicy::fromConfiguration(PropertyList::dictionary(value(u"killSwitch")));
    policy.protection =
        ProtectionSettings::fromConfiguration(PropertyList::dictionary(value(u"protection")));
    return policy;
}

QList<LeftOutRule> FilterPolicy::leftOutRules(const QVariantMap &configuration)
{
    const QString key = u"connectionRules"_s;
    QList<LeftOutRule> leftOut;
    const auto collect = [&](const std::optional<QString> &policy, const QVariantMap &dictionary) {
        if (!dictionary.contains(key))
            return;
        QStringList failures;
        [[maybe_unused]] const QList<ConnectionRule> rules =
            decodedConnectionRules(dictionary.value(key), failures);
        for (QString &failure : failures)
            leftOut.append(LeftOutRule{policy, std::move(failure)});
    };
    collect(std::nullopt, configuration);
    const std::optional<QVariantMap> policies =
        PropertyList::dictionary(configuration.value(u"networkPolicies"_s));
    if (!policies)
        return leftOut;
    // The profile in force usually stands among them too: its rules are told once.
    const QVariant ownRules = configuration.value(key);
    for (auto policy = policies->cbegin(); policy != policies->cend(); ++policy) {
        const std::optional<QVariantMap> dictionary = PropertyList::dictionary(policy.value());
        if (dictionary && dictionary->value(key) != ownRules)
            collect(policy.key(), *dictionary);
    }
    return leftOut;
}

} // namespace zoradur
