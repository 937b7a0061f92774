#pragma once

#include <QStringView>

namespace zoradur {

// Whether a text may be handed to a system tool as a host name or address. The test is about
// characters only, not structure: "1.2", "::" and "a..b" pass, while anything a tool could
// read as an option, a path, a pattern or a second argument does not.

// True at the first UTF-8 byte that is not an ASCII letter, digit, ":", "-" or "."; every
// byte of a non-ASCII character counts. False for the empty text.
[[nodiscard]] bool hasNonHostCharacter(QStringView text);

// 1 to 253 characters, not starting with "-", and no character outside the host set.
[[nodiscard]] bool isPlausibleHost(QStringView text);

} // namespace zoradur
