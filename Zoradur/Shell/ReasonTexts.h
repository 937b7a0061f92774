#pragma once

#include <QString>

namespace zoradur {

// Reason texts come from the core in English (why a run ended, why a connection was blocked,
// a network switch); these put them into the interface language for the views.

// The text in the interface language: its own translation when it has one, else the first
// known reason pattern it matches with the variable part kept as it stands, else each part of
// a " · "-joined text on its own, else the text unchanged.
[[nodiscard]] QString localizedReason(const QString &text);

// The interface language: the language of the translations the app loaded, "en" without any.
[[nodiscard]] QString interfaceLanguage();

// Lower-case for clauses placed inside a sentence, only when the interface is English (other
// languages capitalise nouns): the whole text, or only its first character.
[[nodiscard]] QString englishLowercased(const QString &text,
                                        const QString &language = interfaceLanguage());
[[nodiscard]] QString englishLowercasedFirstLetter(const QString &text,
                                                   const QString &language = interfaceLanguage());

} // namespace zoradur
