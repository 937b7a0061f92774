#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The `zoradur` command found on the search path, and how it relates to the app's own copy.
struct CommandLineTool
{
    enum class Source {
        // Resolves to the tool shipped inside an installed app.
        app,
        // Resolves into a package manager's cellar.
        homebrew,
        other,
    };

    // Where it was found, as found (not resolved).
    QString path;
    Source source = Source::other;
    std::optional<QString> version;

    bool operator==(const CommandLineTool &) const = default;

    // Whether a tool's version is older than the app's copy, comparing number by number (1.10
    // is newer than 1.2). A tool without a version is older whenever the app's is known.
    [[nodiscard]] static bool isOlder(const std::optional<QString> &version,
                                      const std::optional<QString> &bundled);
};

} // namespace zoradur
