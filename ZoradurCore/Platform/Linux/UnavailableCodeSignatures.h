#pragma once

#include "Platform/CodeSignatures.h"

namespace zoradur {

// Linux executables carry no developer signature, so no program has a team: developer names
// then come only from what the settings already hold.
class UnavailableCodeSignatures final : public CodeSignatures
{
public:
    std::optional<CodeSignature> signature(const QString &path) const override;
};

} // namespace zoradur
