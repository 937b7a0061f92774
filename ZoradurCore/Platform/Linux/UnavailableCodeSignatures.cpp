#include "UnavailableCodeSignatures.h"

namespace zoradur {

std::optional<CodeSignature> UnavailableCodeSignatures::signature(const QString &) const
{
    return std::nullopt;
}

} // namespace zoradur
