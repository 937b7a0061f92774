#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

struct AwakeOptions;

// The holds `zoradur awake` leaves to the running app, which alone sees the traffic and the
// app in front: until things go quiet, or while an app is in front. They travel as rows of
// the relay's keep-awake verb, "power".
struct AwakeRelayRequest
{
    struct UntilQuiet
    {
        // A desktop id or "process:<name>"; none watches the whole computer.
        std::optional<QString> app;
        // Given on the command line: it becomes the quiet setting.
        std::optional<int> quietMinutes;
        bool operator==(const UntilQuiet &) const = default;
    };
    struct WhileFrontmost
    {
        // An app's name or desktop id, as typed.
        QString app;
        bool display = false;
        // Whole seconds from when the app receives it; none holds for as long as it is in
        // front.
        std::optional<qint64> seconds;
        bool operator==(const WhileFrontmost &) const = default;
    };

    std::variant<UntilQuiet, WhileFrontmost> form;

    bool operator==(const AwakeRelayRequest &) const = default;

    // The request of parsed options that ask for one of the two; `quietGiven` says whether
    // --quiet was on the command line.
    [[nodiscard]] static std::optional<AwakeRelayRequest> from(const AwakeOptions &options,
                                                               bool quietGiven);

    // "power|until-quiet|<minutes or nothing>|<app or nothing>", or
    // "power|while-frontmost|<display 0 or 1>|<seconds or nothing>|<app>"; the app comes last and may
    // hold "|".
    [[nodiscard]] QString command() const;
    // None for any text that is not exactly one of the two forms with values the command line
    // accepts.
    [[nodiscard]] static std::optional<AwakeRelayRequest> parse(const QString &text);
};

} // namespace zoradur
