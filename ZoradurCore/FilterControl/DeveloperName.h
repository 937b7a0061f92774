#pragma once

#include <QString>

#include <optional>

namespace zoradur {

class CodeSignatures;
struct SavedPreferences;

// Readable names for developer teams. Names come only from signing certificates and from the
// names the settings remember; there is no built-in table of developers.
namespace DeveloperName {

struct Signer
{
    QString team;
    QString name;

    bool operator==(const Signer &) const = default;
};

// The remembered name of a team, else "Team " and the identifier.
[[nodiscard]] QString name(const QString &team, const SavedPreferences &preferences);
// The valid team identifier of the code at the path, or none.
[[nodiscard]] std::optional<QString> teamIdentifier(const QString &path,
                                                    const CodeSignatures &signatures);
// The team and the name its certificate gives; none without a valid team identifier.
[[nodiscard]] std::optional<Signer> signer(const QString &path, const CodeSignatures &signatures);
// The developer part of a certificate summary, falling back to the team and then to
// "this developer".
[[nodiscard]] QString displayName(const std::optional<QString> &summary,
                                  const std::optional<QString> &team);
// Keeps a learned name for the team; a fallback name is never stored.
void remember(const QString &name, const QString &team, SavedPreferences &preferences);

} // namespace DeveloperName

} // namespace zoradur
