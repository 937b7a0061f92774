#pragma once

#include <QStringView>

namespace zoradur {

namespace RuleKey {

// Whether an app-rule key is well formed: "domain:" and a dotted host in its canonical form,
// "owner:" or "team:" and a value, "agent:" and a known agent, "process:" and a name, or else
// a bundle identifier.
[[nodiscard]] bool isValid(QStringView key);

} // namespace RuleKey

} // namespace zoradur
