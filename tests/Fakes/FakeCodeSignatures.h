#pragma once

#include "Platform/CodeSignatures.h"

#include <QHash>

namespace zoradur::test {

// Answers the signature listed for a path; other paths are unsigned.
class FakeCodeSignatures final : public CodeSignatures
{
public:
    std::optional<CodeSignature> signature(const QString &path) const override
    {
        const auto found = byPath.constFind(path);
        if (found == byPath.cend())
            return std::nullopt;
        return *found;
    }

    QHash<QString, CodeSignature> byPath;
};

} // namespace zoradur::test
