#include "RuleImportPlan.h"

#include "TextOrder.h"

#include "FilterModel/DomainPolicy.h"
#include "FilterModel/HostName.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

std::optional<QList<QString>> mergeSites(const std::optional<QList<QString>> &current,
                                         const std::optional<QList<QString>> &file,
                                         const RuleImportPlan::Normalizer &normalizer,
                                         const std::function<QString(const QString &)> &lineText,
                                         QList<RuleImportLine> &lines, RuleImportMode mode)
{
    QList<QString> working = current.value_or(QList<QString>{});
    QSet<QString> seen(working.cbegin(), working.cend());
    QSet<QString> fileEntries;
    for (const QString &entry : file.value_or(QList<QString>{})) {
        const std::optional<QString> normal = normalizer(entry);
        if (!normal)
            continue;
        fileEntries.insert(*normal);
        if (seen.contains(*normal))
            continue;
        seen.insert(*normal);
        working.append(*normal);
        RuleImportPlan::addLine(RuleImportLine::Kind::added, lineText(*normal), lines);
    }
    if (mode == RuleImportMode::replace) {
        for (const QString &entry : std::as_const(working)) {
            if (!fileEntries.contains(entry))
                RuleImportPlan::addLine(RuleImportLine::Kind::removed, lineText(entry), lines);
        }
        working.removeIf(
            [&fileEntries](const QString &entry) { return !fileEntries.contains(entry); });
    }
    if (working.isEmpty())
        return std::nullopt;
    return TextOrder::sorted(working);
}

} // namespace

void RuleImportPlan::addLine(RuleImportLine::Kind kind, const QString &text,
                             QList<RuleImportLine> &lines)
{
    lines.append(RuleImportLine{lines.size(), kind, text});
}

QString RuleImportPlan::verdictWord(bool allowed)
{
    return allowed ? QCoreApplication::translate("RuleImportPlan", "Allow", "Rule verdict")
                   : QCoreApplication::translate("RuleImportPlan", "Block", "Rule verdict");
}

std::optional<QList<QString>> RuleImportPlan::mergeBlockedHosts(
    const std::optional<QList<QString>> &current, const std::optional<QList<QString>> &file,
    const Normalizer &normalizer, QList<RuleImportLine> &lines, RuleImportMode mode)
{
    const auto text = [](const QString &host) {
        return QCoreApplication::translate("RuleImportPlan", "Block %1 for every app",
                                           "Rules import preview")
            .arg(host);
    };
    return mergeSites(current, file, normalizer, text, lines, mode);
}

std::optional<QList<QString>>
RuleImportPlan::mergeAllowedSites(const std::optional<QList<QString>> &current,
                                  const std::optional<QList<QString>> &file,
                                  QList<RuleImportLine> &lines, RuleImportMode mode)
{
    return mergeSites(current, file, &HostName::normalize, &RuleImportPlan::allowedSiteText, lines,
                      mode);
}

QString RuleImportPlan::allowedSiteText(const QString &site)
{
    return QCoreApplication::translate("RuleImportPlan", "Allow %1 past Protection",
                                       "Rules import preview")
        .arg(site);
}

bool RuleImportPlan::isUnkeptPermanentRule(const ConnectionRule &rule, const QSet<QUuid> &kept)
{
    return !rule.expires && !kept.contains(rule.id);
}

bool RuleImportPlan::isKeptException(const QString &domain, const QString &app,
                                     const QSet<QString> &keys)
{
    return keys.contains(app + u'|' + domain);
}

bool RuleImportPlan::isUnkeptSchedule(const ProfileSchedule &schedule, const QSet<QUuid> &kept)
{
    return !kept.contains(schedule.id);
}

RuleImportPlan::DomainLists RuleImportPlan::nonEmptyDomainLists(DomainLists lists)
{
    lists.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
    return lists;
}

RuleImportPlan::DomainLists RuleImportPlan::sortedDomainLists(DomainLists lists)
{
    for (auto it = lists.begin(); it != lists.end(); ++it)
        *it = TextOrder::sorted(*it);
    return lists;
}

QList<ProfileDefinition>
RuleImportPlan::userDefinitions(const QList<ProfileDefinition> &definitions)
{
    QList<ProfileDefinition> own = definitions;
    own.removeIf([](const ProfileDefinition &definition) {
        return NetworkProfile{definition.id}.isBuiltIn();
    });
    return own;
}

std::optional<qsizetype>
RuleImportPlan::definitionIndex(const QList<ProfileDefinition> &definitions, const QString &id)
{
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        if (definitions[i].id == id)
            return i;
    }
    return std::nullopt;
}

qsizetype RuleImportPlan::count(RuleImportLine::Kind kind) const
{
    return std::count_if(lines.cbegin(), lines.cend(),
                         [kind](const RuleImportLine &line) { return line.kind == kind; });
}

} // namespace zoradur
