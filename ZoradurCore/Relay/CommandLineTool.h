#pragma once

#include "Diagnostics/CommandRunner.h"
#include "Models/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The `zoradur` command found on the search path, and how it relates to the app's own copy;
// with the operations that find the app's copy and the installed command, read their
// versions and link the command (and its alias `pb`) to the app's copy. Linking never asks
// for rights: it goes into the installed command's folder when the person can write there,
// else into ~/.local/bin.
struct CommandLineTool
{
    enum class Source {
        // Resolves to the tool shipped with an installed app.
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

    // The command, then its short alias, in the order they are linked.
    static constexpr std::array<QStringView, 2> names{u"zoradur", u"pb"};
    static constexpr double versionTimeout = 5;

    // Runs a program with an argument list (never shell text); CommandRunner::run in the app.
    using Runner =
        std::function<void(const QString &program, const QStringList &arguments, double timeout,
                           QObject *context, CommandRunner::Completion done)>;

    // What the operations read of the system, so that tests can point them at a folder and a
    // scripted runner.
    struct Environment
    {
        QString home;
        // The directories of the search path, in order.
        QStringList searchPath;
        Runner run;
        // Where a new link goes when the installed command's folder cannot take it
        // (~/.local/bin); searched for an installed command too.
        QString linkDirectory;
        // Whether the person can write to a folder or create it; the file system's answer
        // when absent.
        std::function<bool(const QString &directory)> writable;

        // The running system's: PATH, the command runner, ~/.local/bin under `home`.
        static Environment system(const QString &home);
    };

    // The app's own copy: `zoradur` beside the app's executable, else in an install root's
    // bin or libexec/zoradur folder; the first executable file wins.
    [[nodiscard]] static std::optional<QString> locate(const QString &appExecutable,
                                                       const QStringList &installRoots);
    // The directories searched for an installed command: the search path, then the link
    // directory when the search path lacks it, so that a link made there is found.
    [[nodiscard]] static QStringList searchDirectories(const Environment &environment);
    // The first executable `zoradur` of the search directories, as found.
    [[nodiscard]] static std::optional<QString> firstInstalled(const Environment &environment);
    // Judged on a path with its links resolved: the app's copy, or a copy that sits with
    // another installed app, is `app`; a package manager's cellar is `homebrew`.
    [[nodiscard]] static Source sourceOf(const QString &resolved,
                                         const std::optional<QString> &appCopy);
    // The first word of the output that begins with a digit and holds a dot.
    [[nodiscard]] static std::optional<QString> parseVersion(const QString &output);
    // Whether a tool's version is older than the app's copy, comparing number by number (1.10
    // is newer than 1.2). A tool without a version is older whenever the app's is known.
    [[nodiscard]] static bool isOlder(const std::optional<QString> &version,
                                      const std::optional<QString> &bundled);
    // Whether a link may be written at the path without destroying something that is not a
    // link to the tool.
    [[nodiscard]] static bool canReplace(const QString &path);
    // Whether the folder of the path is on the search path, so that a shell finds it; a link
    // made in ~/.local/bin is found only after a login that puts that folder there.
    [[nodiscard]] static bool isOnSearchPath(const Environment &environment, const QString &path);
    // Where `link` puts the links: the installed command's folder when it can be written to,
    // else the link directory.
    [[nodiscard]] static QString linkDirectory(const Environment &environment,
                                               const std::optional<CommandLineTool> &tool);

    using VersionDone = std::function<void(std::optional<QString> version)>;
    using InstalledDone = std::function<void(std::optional<CommandLineTool> tool)>;
    using LinkDone = std::function<void(Result<QString> directory)>;

    // Runs the tool with "--version" for at most five seconds; none when it fails or says no
    // version. Never fails.
    static void versionOf(const Environment &environment, const QString &path, QObject *context,
                          VersionDone done);
    // The first executable `zoradur` of the search directories, with its source and version;
    // none when there is none.
    static void installed(const Environment &environment, const std::optional<QString> &appCopy,
                          QObject *context, InstalledDone done);
    // Makes `zoradur` and, where it may, `pb` symbolic links to the app's copy, in the folder
    // `linkDirectory` names (made when missing). Only a file or a link already at a name is
    // replaced; anything else there (a folder) stops the link. Gives the folder linked into.
    static void link(const Environment &environment, const QString &appCopy,
                     const std::optional<CommandLineTool> &tool, QObject *context, LinkDone done);
    // The one automatic link at launch: when no command is found on the search path (the
    // app's own folder among it makes the link needless), and either no automatic link was
    // made before (`linkedBefore`) or a link in the link directory points at a tool that is
    // gone. `done` says whether it linked now.
    static void autoLink(const Environment &environment, const QString &appCopy, bool linkedBefore,
                         QObject *context, std::function<void(bool)> done);
};

} // namespace zoradur
