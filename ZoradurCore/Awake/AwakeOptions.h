#pragma once

#include "Models/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The options of the command line's `awake` verb, which holds the computer awake: for a
// while, until things go quiet, or while a command runs; refused with the sentence to show.
struct AwakeOptions
{
    // A refusal; its message is shown unchanged.
    using Invalid = Error;

    std::optional<double> duration; // seconds, from --for
    bool untilQuiet = false;
    std::optional<QString> app; // whose quiet ends the hold
    int quietMinutes = 3;
    bool display = false;
    bool json = false;
    bool lidClosed = false;
    std::optional<QString> frontmost; // hold while this app is in front
    QStringList command; // the words after --

    bool runsCommand() const { return !command.isEmpty(); }

    bool operator==(const AwakeOptions &) const = default;

    // The verb's words, "awake" first. The first occurrence of a repeated option wins.
    [[nodiscard]] static Result<AwakeOptions> parse(const QStringList &arguments);
    // A duration such as "45s", "90m", "2h" or "1h30m", in seconds; a bare number is minutes.
    // None for anything else, or for no time at all.
    [[nodiscard]] static std::optional<double> seconds(const QString &text);
};

} // namespace zoradur
