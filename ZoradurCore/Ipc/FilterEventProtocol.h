#pragma once

#include <QtGlobal>

// The words of the filter's event service, shared by the filter and its clients. A request's
// header names its method under `method` and carries its arguments as members; data goes in
// the payload. A reply's header holds `value` for a truth value or a text; a reply of data
// carries it, JSON, as its payload.
namespace zoradur::FilterEventProtocol {

inline constexpr char16_t method[] = u"method";
inline constexpr char16_t value[] = u"value";

// The event service proper.
inline constexpr char16_t recentEvents[] = u"recentEvents";
inline constexpr char16_t pendingApprovals[] = u"pendingApprovals";
inline constexpr char16_t decide[] = u"decide"; // arguments `app`, `allowed`
inline constexpr char16_t hostnames[] = u"hostnames";
inline constexpr char16_t delegatedFlows[] = u"delegatedFlows";
inline constexpr char16_t protectionDigest[] = u"protectionDigest";
inline constexpr char16_t installProtection[] = u"installProtection"; // payload: the index
inline constexpr char16_t decideApproval[] = u"decideApproval"; // payload: an ApprovalAnswer
inline constexpr char16_t newApps[] = u"newApps";
inline constexpr char16_t connectionLog[] = u"connectionLog"; // arguments `record`, `browsers`

// The kernel's byte counts of the caller's own sockets (root's call: of every user's), for the
// traffic sampler: what changed since the caller's mark, its arguments `run` and `look` (both
// 0 the first time). `value` true with the changes (SocketTrafficChanges) as the payload, or
// `value` false and `error` when the filter does not count.
inline constexpr char16_t socketTraffic[] = u"socketTraffic";
inline constexpr char16_t run[] = u"run";
inline constexpr char16_t look[] = u"look";
// The most sockets one answer carries: as many as the counters hold.
inline constexpr qsizetype socketTrafficRecordLimit = 32'768;

inline constexpr char16_t app[] = u"app";
inline constexpr char16_t allowed[] = u"allowed";
inline constexpr char16_t record[] = u"record";
inline constexpr char16_t browsers[] = u"browsers";

// The filter configuration, apart from the event service. A load answers `exists` and
// `enabled` with the configuration's vendor dictionary, a JSON object, as the payload, and
// the destination rules the configuration in force leaves out: the first
// `leftOutRuleLimit` of them under `leftOutRules` (a list of LeftOutRule) and how many there
// are in all under `leftOutRuleCount`. A save sends `enabled` and the dictionary and answers
// `value` true once it is stored; a removal answers `value` true.
inline constexpr char16_t loadConfiguration[] = u"loadConfiguration";
inline constexpr char16_t saveConfiguration[] = u"saveConfiguration";
inline constexpr char16_t removeConfiguration[] = u"removeConfiguration";
inline constexpr char16_t enabled[] = u"enabled";
inline constexpr char16_t exists[] = u"exists";
inline constexpr char16_t leftOutRules[] = u"leftOutRules";
inline constexpr char16_t leftOutRuleCount[] = u"leftOutRuleCount";
// Enough to tell a person what is wrong, and well inside a header's limit.
inline constexpr qsizetype leftOutRuleLimit = 20;
inline constexpr qsizetype leftOutReasonLimit = 400;
// A sentence for people when a configuration request failed.
inline constexpr char16_t error[] = u"error";

// The largest answer the filter reads, and the largest Protection index it installs.
inline constexpr qsizetype answerLimit = 64'000;
inline constexpr qsizetype protectionIndexLimit = 67'108'864;
// The largest filter configuration the filter stores: the app reads a stored one back in a
// reply of no more than this.
inline constexpr qsizetype configurationLimit = 2'000'000;

} // namespace zoradur::FilterEventProtocol
