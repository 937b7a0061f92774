#pragma once

#include <QString>

namespace zoradur {

struct HistoryChange;
struct HistoryEraseFailure;

// What an erase of history reports to the person: how many entries went, or why it stopped.
[[nodiscard]] QString historyChangeText(const HistoryChange &change);
[[nodiscard]] QString historyClearFailureText(const HistoryEraseFailure &failure);

} // namespace zoradur
