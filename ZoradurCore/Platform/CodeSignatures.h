#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// What the code signature of a program on disk says about its developer.
struct CodeSignature
{
    // The team identifier as the signature states it, unchecked.
    std::optional<QString> teamIdentifier;
    // The subject summary of the leaf signing certificate.
    std::optional<QString> certificateSummary;

    bool operator==(const CodeSignature &) const = default;
};

// Reads the code signature of the program at a path. Implementations answer none for
// unsigned code and for signatures that cannot be read; they never guess.
class CodeSignatures
{
public:
    virtual ~CodeSignatures() = default;
    virtual std::optional<CodeSignature> signature(const QString &path) const = 0;
};

} // namespace zoradur
