#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// The one canonical form of host names and addresses. Block lists, rules and the protection
// index store their hosts in it, and hosts read from a flow are put into it before any lookup,
// so that "Example.COM.", "example.com" and "[::ffff:10.0.0.1]" each compare as one thing.
namespace HostName {

// Longest name and label in the canonical form, in bytes.
inline constexpr qsizetype maxNameLength = 253;
inline constexpr qsizetype maxLabelLength = 63;
// Longer texts are refused before any conversion work is spent on them.
inline constexpr qsizetype maxInputBytes = 1000;

// The canonical form, or none for a text that is no acceptable host. An address comes back
// in its standard text (dotted decimal, compressed IPv6, IPv4-mapped as IPv4, zone dropped);
// a name lower-cased, with surrounding dots removed and international labels in their "xn--"
// form. A name that is already canonical is returned as it is, sharing its characters.
[[nodiscard]] std::optional<QString> normalize(const QString &text);

// Whether the text is a name already in the canonical form, so that normalize would give it
// back as it is: nothing to trim, lower, encode or refuse. Allocates nothing. The letter rule
// keeps addresses and all-digit texts out, so such a name is never an address.
[[nodiscard]] bool isCanonicalName(QStringView text);
// The same for text as bytes: a byte past ASCII is never canonical.
[[nodiscard]] bool isCanonicalName(QLatin1StringView text);

// The run of host characters and dots that starts ASCII text, and whether that run is a name
// in the canonical form (as isCanonicalName judges a whole text) with a dot in it. One pass
// both finds where a name in a longer text ends and judges it, for readers of long lists.
struct CanonicalPrefix
{
    qsizetype length = 0;
    bool canonical = false;
    bool hasDot = false;
};
[[nodiscard]] CanonicalPrefix canonicalPrefix(QLatin1StringView text);

// Whether the text is an IPv4 or IPv6 address literal.
[[nodiscard]] bool isAddress(QStringView text);

// Whether the destination is on this machine or the local network. An address that parses
// decides on its own; only without one does the host's name count.
[[nodiscard]] bool isLocal(const std::optional<QString> &host,
                           const std::optional<QString> &address);

} // namespace HostName

// The same test as HostName::isAddress.
[[nodiscard]] bool isAddressLiteral(QStringView text);

} // namespace zoradur
