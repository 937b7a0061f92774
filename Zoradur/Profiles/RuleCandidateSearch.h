#pragma once

#include "Profiles/ProfileRuleCandidate.h"

#include <QList>
#include <QString>

namespace zoradur {

// The profile editor's checklist search: the candidates whose name, detail or id contain the
// text (letter case and diacritics ignored), with a website row in front when the text is a
// host name nothing listed covers yet.
namespace RuleCandidateSearch {

[[nodiscard]] QList<ProfileRuleCandidate> results(const QList<ProfileRuleCandidate> &candidates,
                                                  const QString &search);

} // namespace RuleCandidateSearch

} // namespace zoradur
