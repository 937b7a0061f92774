#pragma once

#include <QString>
#include <QStringList>

namespace zoradur {

// The keys under which a rule or setting for an app key may be stored. A rule stored under
// "process:" and a 15-character name (the kernel's cut of a long process name) also applies
// to the process's full, longer name: "process:" plus 15 characters is 23 characters.
namespace ProcessRuleKey {

inline constexpr qsizetype shortKeyLength = 23;

// Characters are user-perceived characters, so a name with accents or emoji is cut where a
// person would count.
QStringList keys(const QString &key);

} // namespace ProcessRuleKey

} // namespace zoradur
