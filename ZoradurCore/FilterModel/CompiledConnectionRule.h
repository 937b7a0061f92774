#pragma once

#include "AddressRange.h"
#include "ConnectionRule.h"
#include "FilterFlow.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

// A connection rule with its destination range read once, when the policy is built, so that
// matching a flow parses nothing. Answers exactly as ConnectionRule::matches when the caller
// passes the flow's address bytes read from its address, or from its host when the address
// is absent or is no address.
struct CompiledConnectionRule
{
    ConnectionRule rule;
    // The rule's host as a range; none when the host is a name.
    std::optional<AddressRange> range;

    [[nodiscard]] static CompiledConnectionRule compile(ConnectionRule rule);

    // Without address bytes an address rule cannot match.
    bool matches(const FilterFlow &flow, const QString &app,
                 const std::optional<QByteArray> &addressBytes, Date now) const;

    bool operator==(const CompiledConnectionRule &) const = default;
};

} // namespace zoradur
