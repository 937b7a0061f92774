#pragma once

#include "FilterModel/CodeIdentity.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

// What the signature of running code says, the code named by its audit token. Linux has no
// code signatures: there the identity comes from the process's executable and every check
// of a signature fails.
class GuestCodeSigning
{
public:
    // What the signature's information holds beyond the identity.
    struct Information
    {
        std::optional<QString> mainExecutable; // a file-system path
        // The subject summary of the first certificate of the signature.
        std::optional<QString> certificateSummary;
        std::optional<QString> team;

        bool operator==(const Information &) const = default;
    };

    virtual ~GuestCodeSigning() = default;

    // None when the code cannot be found or names no identifier.
    [[nodiscard]] virtual std::optional<CodeIdentity> identity(const QByteArray &token) const = 0;
    // None when the code cannot be found.
    [[nodiscard]] virtual std::optional<Information> information(const QByteArray &token) const = 0;
    // Whether the running code's signature is valid and, when a requirement is given, meets
    // it.
    [[nodiscard]] virtual bool satisfies(const QByteArray &token,
                                         const std::optional<QString> &requirement) const = 0;
    // Whether the text is a requirement the system can check.
    [[nodiscard]] virtual bool acceptsRequirement(const QString &requirement) const = 0;
    // The team of the running program's own signature.
    [[nodiscard]] virtual std::optional<QString> ownTeam() const = 0;
};

} // namespace zoradur
