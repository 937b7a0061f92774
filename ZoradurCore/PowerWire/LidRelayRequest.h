#pragma once

#include "Models/Date.h"

#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// The lid command a command-line process sends through the command relay: hold the lid-closed
// keep-awake until a time, or release its hold; the owner is that process's id.
struct LidRelayRequest
{
    struct Hold
    {
        Date until;
        qint32 owner = 0;
        QString reason;
        bool operator==(const Hold &) const = default;
    };
    struct Release
    {
        qint32 owner = 0;
        bool operator==(const Release &) const = default;
    };

    std::variant<Hold, Release> form;

    bool operator==(const LidRelayRequest &) const = default;

    // A reason longer than this many characters (as a person counts them) is refused.
    static constexpr qsizetype reasonLimit = 80;

    // "lid|release|<owner>", or "lid|hold|<until, whole seconds since 1970>|<owner>|<reason>"
    // with line feeds in the reason turned into spaces and the reason cut to the limit.
    [[nodiscard]] QString command() const;
    // None for any text that is not exactly one of the two forms.
    [[nodiscard]] static std::optional<LidRelayRequest> parse(const QString &text);
};

} // namespace zoradur
