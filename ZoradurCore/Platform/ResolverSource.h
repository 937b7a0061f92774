#pragma once

#include <QStringList>

#include <optional>

namespace zoradur {

// The DNS resolvers the system is configured to ask, as address texts. Reads afresh on each
// call and may wait on the system for a moment: never on the main thread.
class ResolverSource
{
public:
    virtual ~ResolverSource() = default;
    // None when no configuration can be read.
    [[nodiscard]] virtual std::optional<QStringList> servers() const = 0;
};

} // namespace zoradur
