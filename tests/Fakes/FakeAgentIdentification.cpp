#include "FakeAgentIdentification.h"

namespace zoradur::test {

std::optional<AgentIdentity>
FakeAgentIdentification::identify(const std::optional<QString> &path, const QString &name,
                                  const std::optional<QStringList> &arguments) const
{
    calls.append({path, name, arguments});
    if (path) {
        if (const auto found = byPath.constFind(*path); found != byPath.cend())
            return *found;
    }
    if (const auto found = byName.constFind(name); found != byName.cend())
        return *found;
    return std::nullopt;
}

} // namespace zoradur::test
