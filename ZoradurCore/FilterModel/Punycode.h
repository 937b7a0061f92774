#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// The Punycode encoding of RFC 3492, on its own: no IDNA mapping or validation, which host-name
// normalisation does not ask for and which would change names a person typed.
namespace Punycode {

// The encoded form of one label, without the "xn--" prefix; basic code points keep their
// case. None when the text holds an unpaired surrogate or the encoding would overflow.
[[nodiscard]] std::optional<QString> encode(QStringView label);

} // namespace Punycode

} // namespace zoradur
