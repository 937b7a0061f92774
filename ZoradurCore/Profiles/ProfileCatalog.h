#pragma once

#include "ProfileDefinition.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// The process-wide mirror of the live settings' profile definitions. Code that holds only a
// NetworkProfile (titles, symbols, the list of all profiles, reading an id) resolves user
// profiles through it. The traffic store registers the definitions after every load and
// change; until then only the built-ins are known. Any thread may call it.
namespace ProfileCatalog {

// Replaces the stored definitions when they differ; absent counts as none.
void registerDefinitions(const std::optional<QList<ProfileDefinition>> &definitions);
// The first definition with the id, built-in ids included.
std::optional<ProfileDefinition> definition(const QString &id);
// The definitions of user profiles, in stored order.
QList<ProfileDefinition> customDefinitions();

} // namespace ProfileCatalog

} // namespace zoradur
