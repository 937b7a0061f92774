#include "ProfileFileRule.h"

#include "Models/TextMatch.h"
#include "Profiles/SharedProfile.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProfileFileRule", text);
}

using CandidateTable = QHash<QString, const ProfileRuleCandidate *>;

// The first candidate of each id wins.
CandidateTable table(const QList<ProfileRuleCandidate> &candidates)
{
    CandidateTable byID;
    for (const ProfileRuleCandidate &candidate : candidates) {
        if (!byID.contains(candidate.id))
            byID.insert(candidate.id, &candidate);
    }
    return byID;
}

ProfileFileRule::Description describe(const QString &key, const CandidateTable &byID)
{
    using Glyph = ProfileFileRule::Glyph;
    const bool owner = key.startsWith("owner:"_L1);
    if (!owner && key.contains(u':')) {
        const bool domain = key.startsWith("domain:"_L1);
        const Glyph glyph{Glyph::Kind::symbol, domain ? u"browser"_s : u"terminal"_s};
        if (const ProfileRuleCandidate *known = byID.value(key); known && known->name != key) {
            return {known->name, known->detail == key ? std::nullopt : std::optional(known->detail),
                    glyph};
        }
        if (domain)
            return {key.mid(7), tr("Website and subdomains"), glyph};
        if (key.startsWith("agent:"_L1))
            return {key.mid(6), tr("Command-line tool and its helpers"), glyph};
        const QString name = key.startsWith("process:"_L1) ? key.mid(8) : key;
        return {name, std::nullopt, glyph};
    }
    // An owner key or a bare bundle identifier.
    const QString identifier = owner ? key.mid(6) : key;
    const ProfileRuleCandidate *known = byID.value(key);
    if (!known)
        known = byID.value(u"owner:"_s + identifier);
    const QString name = known && known->name != key ? known->name : identifier;
    std::optional<QString> detail;
    if (owner)
        detail = tr("App and its helpers");
    else if (identifier != name)
        detail = identifier;
    return {name, detail, Glyph{Glyph::Kind::bundle, identifier}};
}

void sortByName(QList<ProfileFileRule> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProfileFileRule &a, const ProfileFileRule &b) {
                         return TextMatch::finderCompare(a.name, b.name) < 0;
                     });
}

} // namespace

ProfileFileRule::Description
ProfileFileRule::describeApp(const QString &key, const QList<ProfileRuleCandidate> &candidates)
{
    return describe(key, table(candidates));
}

QList<ProfileFileRule> ProfileFileRule::rows(const SharedProfile &file,
                                             const QList<ProfileRuleCandidate> &candidates)
{
    const CandidateTable byID = table(candidates);
    QList<ProfileFileRule> apps;
    for (const RuleBackup::AppRule &rule : file.apps) {
        const Description description = describe(rule.app, byID);
        apps.append({int(apps.size()), description.name, description.detail, description.glyph,
                     rule.allow});
    }
    sortByName(apps);

    QList<ProfileFileRule> sites;
    for (const RuleBackup::DestinationRule &rule : file.destinations) {
        QStringList parts{describe(rule.app, byID).name};
        if (rule.exact == true)
            parts.append(tr("This host only"));
        if (rule.port && !rule.port->isEmpty())
            parts.append(tr("Port %1").arg(*rule.port));
        if (rule.networkProtocol)
            parts.append(rule.networkProtocol->toUpper());
        if (rule.direction == u"incoming"_s)
            parts.append(tr("Incoming"));
        else if (rule.direction == u"outgoing"_s)
            parts.append(tr("Outgoing"));
        sites.append({int(file.apps.size() + sites.size()), rule.host, parts.join(u" · "_s),
                      Glyph{Glyph::Kind::symbol, u"browser"_s}, rule.allow});
    }
    sortByName(sites);
    return apps + sites;
}

} // namespace zoradur
