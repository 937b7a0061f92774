#pragma once

#include <QtGlobal>

// The power helper's service as both ends speak it: one call per connection, the method named
// in the request header, its argument as the payload (JSON records, or UTF-8 text for the
// release reason and the interface name), the answer as the reply's payload.
namespace zoradur::LidServiceProtocol {

inline constexpr char16_t method[] = u"method";

inline constexpr char16_t hold[] = u"hold";
inline constexpr char16_t release[] = u"release";
inline constexpr char16_t status[] = u"status";
inline constexpr char16_t setDNS[] = u"setDNS";
inline constexpr char16_t setDNSIfUnchanged[] = u"setDNSIfUnchanged";
inline constexpr char16_t renewAddress[] = u"renewAddress";
inline constexpr char16_t setServiceOrder[] = u"setServiceOrder";

// The most each method's argument may hold, judged before it is read. A valid argument is far
// shorter; the helper runs as root and reads nothing larger from any user.
inline constexpr qsizetype holdLimit = 4096;
inline constexpr qsizetype dnsLimit = 2048;
inline constexpr qsizetype orderLimit = 16384;
inline constexpr qsizetype textLimit = 1024;

inline constexpr const char *socketFolder = "/run/co.orvel.zoradur.power";
inline constexpr const char *socketPath = "/run/co.orvel.zoradur.power/power.socket";

} // namespace zoradur::LidServiceProtocol
