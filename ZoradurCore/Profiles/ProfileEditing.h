#pragma once

#include "NetworkProfile.h"
#include "ProfileDefinition.h"

#include "Models/Result.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// Why a profile edit was refused, with the text shown for it.
struct ProfileEditError
{
    enum class Kind { nameTaken, emptyName, nameTooLong, tooMany, notCustom, unknown };

    Kind kind;
    // The clashing name, for nameTaken.
    QString name;

    QString text() const;
    Error error() const { return Error{text()}; }

    bool operator==(const ProfileEditError &) const = default;
};

// Creates, renames, re-symbols and removes profiles in a settings record. Every operation
// either completes or leaves the record as it was and reports why.
namespace ProfileEditing {

inline constexpr qsizetype maxNameLength = 30;
inline constexpr qsizetype maxCustomProfiles = 8;

// The trimmed name to store, or why it cannot be used. `namedID` is the profile being
// renamed (its own names do not clash), absent for a new profile.
[[nodiscard]] Result<QString> validatedName(const QString &name,
                                            const std::optional<QString> &namedID,
                                            const QList<ProfileDefinition> &definitions);
// The id of a new user profile: "Custom-" and eight hexadecimal digits, re-drawn while the
// record already uses it.
[[nodiscard]] QString makeProfileID(const SavedPreferences &preferences);
// The same with the random UUIDs the digits are cut from drawn by `draw`, as tests script them.
[[nodiscard]] QString makeProfileID(const SavedPreferences &preferences,
                                    const std::function<QUuid()> &draw);

// A new user profile, optionally starting as a copy of another profile's options, app rules
// and permanent destination rules.
[[nodiscard]] Result<NetworkProfile> create(SavedPreferences &preferences, const QString &name,
                                            const std::optional<QString> &symbol,
                                            const std::optional<NetworkProfile> &copyFrom,
                                            const QString &id);
// Renames and re-symbols a user profile, or gives a built-in one the person's own name or
// symbol (dropped again when both match the defaults).
[[nodiscard]] Result<void> update(SavedPreferences &preferences, const QString &id,
                                  const QString &name, const std::optional<QString> &symbol);
// Removes a user profile and everything stored under its id.
[[nodiscard]] Result<void> remove(SavedPreferences &preferences, const QString &id);

} // namespace ProfileEditing

} // namespace zoradur
