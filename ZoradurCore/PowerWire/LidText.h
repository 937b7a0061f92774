#pragma once

#include <QString>

#include <optional>

namespace zoradur::LidText {

// Where the text's first `count` characters, as a person counts them, end; none when it has
// no more than that.
[[nodiscard]] std::optional<qsizetype> endOfCharacters(const QString &text, qsizetype count);
// The text's first `count` characters as a person counts them (the whole text when shorter).
[[nodiscard]] QString firstCharacters(const QString &text, qsizetype count);

} // namespace zoradur::LidText
