#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// Where agents are looked for: the person's home folder, the folders of desktop entries
// (installed apps) and the folders of command-line tools, each in search order. The process's
// search path is never consulted: a hook must run the same tool whatever shell started the app.
struct AgentEnvironment
{
    QString home;
    QStringList applications;
    QStringList bin;

    // A missing list takes its default.
    explicit AgentEnvironment(QString home, std::optional<QStringList> applications = {},
                              std::optional<QStringList> bin = {});

    // The logged-in person's home folder, both lists at their defaults.
    [[nodiscard]] static AgentEnvironment current();

    // The system's, the package formats' and then the person's desktop-entry folders.
    [[nodiscard]] static QStringList defaultApplications(const QString &home);
    // Homebrew's, /usr/local/bin, then the folders the agents' own installers use in the home
    // folder. /usr/bin is left out on purpose: a distribution's package of an agent is found
    // through its install origin, not here.
    [[nodiscard]] static QStringList defaultBin(const QString &home);

    // For each application folder in order, and within it each name in order, the first
    // folder/name at which anything exists.
    [[nodiscard]] std::optional<QString> appPath(const QStringList &names) const;
    // The first bin folder holding an executable file of that name.
    [[nodiscard]] std::optional<QString> executable(const QString &name) const;
};

} // namespace zoradur
