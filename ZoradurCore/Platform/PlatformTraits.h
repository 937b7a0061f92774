#pragma once

namespace zoradur {

// What this platform has of the facilities the firewall's answers are about. Views ask these
// instead of guessing from the data: a missing signature reads the same as an invalid one in a
// record, but on a system without code signing it means nothing and must not be shown as a
// failure.
namespace PlatformTraits {

// The system signs programs and checks their signatures, so a record's signature facts are
// worth showing. Linux has no such facility: every program is simply unsigned.
inline constexpr bool hasCodeSigning = false;
// The system ships the platform maker's own software, which answers such as "Allow Apple
// software" let through together. Linux has none, so those answers are not offered.
inline constexpr bool hasAppleSoftware = false;

} // namespace PlatformTraits

} // namespace zoradur
