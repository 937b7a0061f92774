#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace zoradur {

struct AppTraffic;

// Turns the ways an AI coding agent shows up (the word in a hook event, a process name, a row
// of the live app list) into the agent's display name: work sessions title agent runs with it,
// and app lists tell with it which rows are agents. Built once from the agent identity table;
// safe from any thread.
namespace AgentCatalog {

// Lowercase identifier and lowercase display name → display name.
[[nodiscard]] const QHash<QString, QString> &table();

// The display name for an identifier or a display name, in any letter case.
[[nodiscard]] std::optional<QString> name(const QString &text);
// The agent a traffic row stands for: by its process name, then its name, then by what the
// agent identifier makes of its executable. Agents that are desktop apps themselves are not
// counted: their rows are apps.
[[nodiscard]] std::optional<QString> agent(const AppTraffic &row);

} // namespace AgentCatalog

} // namespace zoradur
