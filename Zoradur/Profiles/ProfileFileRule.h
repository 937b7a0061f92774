#pragma once

#include "Profiles/ProfileRuleCandidate.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

struct SharedProfile;

// One rule of a profile file as the preview lists it: a name the person recognises, what kind
// of thing it is, its icon and its verdict. Terse rule keys are turned into names through the
// apps and sites the app already knows.
struct ProfileFileRule
{
    // The icon: an installed app's, found by its identifier, or a symbol.
    struct Glyph
    {
        enum class Kind { bundle, symbol };
        Kind kind = Kind::symbol;
        QString value;

        bool operator==(const Glyph &) const = default;
    };

    struct Description
    {
        QString name;
        std::optional<QString> detail;
        Glyph glyph;

        bool operator==(const Description &) const = default;
    };

    int id = 0;
    QString name;
    std::optional<QString> detail;
    Glyph glyph;
    bool allow = false;

    bool operator==(const ProfileFileRule &) const = default;

    // App rows first, then site rows, each sorted by name as a file manager sorts.
    [[nodiscard]] static QList<ProfileFileRule> rows(const SharedProfile &file,
                                                     const QList<ProfileRuleCandidate> &candidates);
    [[nodiscard]] static Description describeApp(const QString &key,
                                                 const QList<ProfileRuleCandidate> &candidates);
};

} // namespace zoradur
