#pragma once

#include "NftRuleset.h"

namespace zoradur {

// Adds our queue rules to the table through the kernel's iptables-compatible NFQUEUE target,
// for kernels built without the nftables queue statement (which the `nft` tool cannot write
// that way). Returns an empty text, or why the rules were not added.
[[nodiscard]] QString appendCompatQueueRules(const QList<NftRuleset::QueueRule> &rules,
                                             quint16 queue);

} // namespace zoradur
