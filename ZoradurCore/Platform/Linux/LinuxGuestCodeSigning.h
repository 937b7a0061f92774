#pragma once

#include "Platform/GuestCodeSigning.h"

namespace zoradur {

class ProcessTable;

// Identifies running code by its executable: the app key "process:" and the executable's
// file name, the same key the app gives a process without a bundle. Only a token whose
// process still runs with the token's start time names code; a reused process id does not.
// Nothing here is signed, so every signature check fails and no team is known.
class LinuxGuestCodeSigning final : public GuestCodeSigning
{
public:
    // The table must outlive this.
    explicit LinuxGuestCodeSigning(const ProcessTable &processes);

    std::optional<CodeIdentity> identity(const QByteArray &token) const override;
    std::optional<Information> information(const QByteArray &token) const override;
    bool satisfies(const QByteArray &token,
                   const std::optional<QString> &requirement) const override;
    bool acceptsRequirement(const QString &requirement) const override;
    std::optional<QString> ownTeam() const override;

private:
    std::optional<QString> executable(const QByteArray &token) const;

    const ProcessTable &m_processes;
};

} // namespace zoradur
