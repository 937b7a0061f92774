#include "CompiledConnectionRule.h"

namespace zoradur {

CompiledConnectionRule CompiledConnectionRule::compile(ConnectionRule rule)
{
    std::optional<AddressRange> range = AddressRange::parse(rule.host);
    return CompiledConnectionRule{std::move(rule), std::move(range)};
}

bool CompiledConnectionRule::matches(const FilterFlow &flow, const QString &app,
                                     const std::optional<QByteArray> &addressBytes, Date now) const
{
    if (!rule.matchesAppAndScope(app, flow.process, flow.port, flow.direction, flow.transport, now))
        return false;
    if (range)
        return addressBytes && range->contains(*addressBytes);
    return rule.matchesName(flow.host, flow.address);
}

} // namespace zoradur
