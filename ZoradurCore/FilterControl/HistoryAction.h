#pragma once

#include "FilterControl/HistoryRange.h"
#include "FilterControl/HostMatch.h"

#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// What to erase from stored history: a recent period, or one site.
using HistoryAction = std::variant<HistoryRange, HostMatch>;

// The request text that carries an action through the command relay:
// "history|forget|<1 or 0 for subdomains>|<host>" or "history|clear|<range>".
[[nodiscard]] QString relayText(const HistoryAction &action);
// Reads a relayed request back; none for anything that is not exactly one of the two forms
// with a range, a 0 or 1, and a site that reads.
[[nodiscard]] std::optional<HistoryAction> historyActionFromRelayText(const QString &text);

} // namespace zoradur
