#include "RuleCandidateSearch.h"

#include "FilterModel/DomainPolicy.h"
#include "Models/TextMatch.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RuleCandidateSearch {

QList<ProfileRuleCandidate> results(const QList<ProfileRuleCandidate> &candidates,
                                    const QString &search)
{
    if (search.isEmpty())
        return candidates;
    // The search text is used as typed: a leading space is part of what the person looks for.
    const QString part = TextMatch::folded(search);
    const auto matches = [&part](const QString &text) {
        return TextMatch::folded(text).contains(part);
    };
    QList<ProfileRuleCandidate> kept;
    for (const ProfileRuleCandidate &candidate : candidates) {
        if (matches(candidate.name) || matches(candidate.detail) || matches(candidate.id))
            kept.append(candidate);
    }
    const std::optional<QString> host = DomainPolicy::entry(search);
    if (!host || !host->contains(u'.') || host->contains(u'/'))
        return kept;
    const QString id = u"domain:"_s + host->toLower();
    const bool listed = std::any_of(kept.cbegin(), kept.cend(),
                                    [&id](const ProfileRuleCandidate &c) { return c.id == id; });
    if (!listed) {
        kept.prepend({id, *host,
                      QCoreApplication::translate("ProfileFileRule", "Website and subdomains"),
                      std::nullopt});
    }
    return kept;
}

} // namespace zoradur::RuleCandidateSearch
