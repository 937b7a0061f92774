#include "CommandLineTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString toolName = u"zoradur"_s;
const QString appName = u"zoradur-app"_s;

QString tr(const char *text)
{
    return QCoreApplication::translate("CommandLineTool", text);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// Whether anything, a dangling link included, is at the path.
bool occupied(const QString &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path.toStdString(), error).type()
        != std::filesystem::file_type::not_found;
}

// A folder that can be written to, or created by the person: its nearest existing ancestor
// is a writable folder.
bool folderWritable(const QString &directory)
{
    QFileInfo folder(directory);
    while (!folder.exists()) {
        const QString parent = folder.absolutePath();
        if (parent == folder.absoluteFilePath())
            return false;
        folder = QFileInfo(parent);
    }
    return folder.isDir() && folder.isWritable();
}

bool writable(const CommandLineTool::Environment &environment, const QString &directory)
{
    return environment.writable ? environment.writable(directory) : folderWritable(directory);
}

// Calls `done` from the event loop, as the operations that run a tool do.
template<typename Done, typename Value>
void later(QObject *context, Done done, Value value)
{
    QTimer::singleShot(0, context, [done = std::move(done), value = std::move(value)]() mutable {
        done(std::move(value));
    });
}

QString fileSystemError(const QString &path, const std::error_code &error)
{
    return path + u": "_s + QString::fromStdString(error.message());
}

// Links every name in a folder the person can write to.
Result<QString> linkDirectly(const QString &directory, const QString &appCopy)
{
    if (!QDir().mkpath(directory))
        return Result<QString>::failure(
            tr("Zoradur couldn’t link the command in %1.").arg(directory));
    for (const QStringView name : CommandLineTool::names) {
        const QString path = directory + u'/' + name;
        // The alias may be another program's: it is left alone then.
        if (name == u"pb" && !CommandLineTool::canReplace(path))
            continue;
        // A file or a link gives way; a folder or anything else of the person's is never
        // deleted to make room.
        std::error_code error;
        const std::filesystem::file_type type =
            std::filesystem::symlink_status(path.toStdString(), error).type();
        if (type != std::filesystem::file_type::not_found
            && type != std::filesystem::file_type::regular
            && type != std::filesystem::file_type::symlink)
            return Result<QString>::failure(
                tr("Zoradur couldn’t link the command: %1 is in the way.").arg(path));
        if (occupied(path) && !std::filesystem::remove(path.toStdString(), error))
            return Result<QString>::failure(fileSystemError(path, error));
        std::filesystem::create_symlink(appCopy.toStdString(), path.toStdString(), error);
        if (error)
            return Result<QString>::failure(fileSystemError(path, error));
    }
    return directory;
}

} // namespace

CommandLineTool::Environment CommandLineTool::Environment::system(const QString &home)
{
    Environment environment;
    environment.home = home;
    environment.searchPath =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    environment.run = [](const QString &program, const QStringList &arguments, double timeout,
                         QObject *context, CommandRunner::Completion done) {
        CommandRunner::run(program, arguments, timeout, CommandRunner::defaultLimit, context,
                           std::move(done));
    };
    environment.linkDirectory = home + u"/.local/bin"_s;
    return environment;
}

std::optional<QString> CommandLineTool::locate(const QString &appExecutable,
                                               const QStringList &installRoots)
{
    QStringList candidates;
    if (!appExecutable.isEmpty())
        candidates.append(QFileInfo(appExecutable).absolutePath() + u'/' + toolName);
    for (const QString &root : installRoots) {
        if (root.isEmpty())
            continue;
        candidates.append(root + u"/bin/"_s + toolName);
        candidates.append(root + u"/libexec/zoradur/"_s + toolName);
    }
    const auto found = std::find_if(candidates.cbegin(), candidates.cend(), isExecutableFile);
    if (found == candidates.cend())
        return std::nullopt;
    return *found;
}

QStringList CommandLineTool::searchDirectories(const Environment &environment)
{
    QStringList directories;
    // A relative entry would depend on the app's working folder, not the person's shell.
    for (const QString &directory : environment.searchPath + QStringList{environment.linkDirectory}) {
        const QString clean = QDir::cleanPath(directory);
        if (QDir::isAbsolutePath(clean) && !directories.contains(clean))
            directories.append(clean);
    }
    return directories;
}

std::optional<QString> CommandLineTool::firstInstalled(const Environment &environment)
{
    for (const QString &directory : searchDirectories(environment)) {
        const QString path = directory + u'/' + toolName;
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

CommandLineTool::Source CommandLineTool::sourceOf(const QString &resolved,
                                                  const std::optional<QString> &appCopy)
{
    if (appCopy && resolved == QFileInfo(*appCopy).canonicalFilePath())
        return Source::app;
    const QFileInfo file(resolved);
    if (file.fileName() == toolName) {
        // Another installed copy of the app: the tool beside the app, or in its prefix's
        // libexec folder.
        const QString folder = file.absolutePath();
        if (isExecutableFile(folder + u'/' + appName))
            return Source::app;
        if (folder.endsWith(u"/libexec/zoradur"_s)
            && isExecutableFile(QDir::cleanPath(folder + u"/../../bin/"_s + appName)))
            return Source::app;
    }
    if (resolved.contains(u"/Cellar/"_s))
        return Source::homebrew;
    return Source::other;
}

std::optional<QString> CommandLineTool::parseVersion(const QString &output)
{
    const QStringList words = output.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (word.front().isDigit() && word.contains(u'.'))
            return word;
    }
    return std::nullopt;
}

bool CommandLineTool::isOlder(const std::optional<QString> &version,
                              const std::optional<QString> &bundled)
{
    if (!bundled)
        return false;
    if (!version)
        return true;
    const QStringList mine = version->split(u'.', Qt::SkipEmptyParts);
    const QStringList theirs = bundled->split(u'.', Qt::SkipEmptyParts);
    const qsizetype count = std::max(mine.size(), theirs.size());
    for (qsizetype index = 0; index < count; ++index) {
        // A missing or non-numeric part counts as 0.
        const qulonglong own = mine.value(index).toULongLong();
        const qulonglong app = theirs.value(index).toULongLong();
        if (own != app)
            return own < app;
    }
    return false;
}

bool CommandLineTool::canReplace(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isSymLink())
        return !occupied(path);
    std::error_code error;
    const std::filesystem::path destination =
        std::filesystem::read_symlink(path.toStdString(), error);
    if (!error && QString::fromStdString(destination.filename().string()) == toolName)
        return true;
    return QFileInfo(file.canonicalFilePath()).fileName() == toolName;
}

bool CommandLineTool::isOnSearchPath(const Environment &environment, const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    return std::any_of(environment.searchPath.cbegin(), environment.searchPath.cend(),
                       [&folder](const QString &directory) {
                           return QDir::cleanPath(directory) == folder;
                       });
}

QString CommandLineTool::linkDirectory(const Environment &environment,
                                       const std::optional<CommandLineTool> &tool)
{
    if (tool) {
        const QString folder = QFileInfo(tool->path).absolutePath();
        if (writable(environment, folder))
            return folder;
    }
    return environment.linkDirectory;
}

void CommandLineTool::versionOf(const Environment &environment, const QString &path,
                                QObject *context, VersionDone done)
{
    environment.run(path, {u"--version"_s}, versionTimeout, context,
                    [done = std::move(done)](const CommandResult &result) {
                        done(result.status == 0 ? parseVersion(result.output) : std::nullopt);
                    });
}

void CommandLineTool::installed(const Environment &environment,
                                const std::optional<QString> &appCopy, QObject *context,
                                InstalledDone done)
{
    const std::optional<QString> path = firstInstalled(environment);
    if (!path) {
        later(context, std::move(done), std::optional<CommandLineTool>());
        return;
    }
    CommandLineTool tool{*path, sourceOf(QFileInfo(*path).canonicalFilePath(), appCopy), {}};
    versionOf(environment, *path, context,
              [tool = std::move(tool), done = std::move(done)](std::optional<QString> version) {
                  CommandLineTool found = tool;
                  found.version = std::move(version);
                  done(std::move(found));
              });
}

void CommandLineTool::link(const Environment &environment, const QString &appCopy,
                           const std::optional<CommandLineTool> &tool, QObject *context,
                           LinkDone done)
{
    const QString directory = linkDirectory(environment, tool);
    if (!writable(environment, directory)) {
        later(context, std::move(done),
              Result<QString>::failure(
                  tr("Zoradur couldn’t link the command in %1.").arg(directory)));
        return;
    }
    later(context, std::move(done), linkDirectly(directory, appCopy));
}

void CommandLineTool::autoLink(const Environment &environment, const QString &appCopy,
                               bool linkedBefore, QObject *context, std::function<void(bool)> done)
{
    if (firstInstalled(environment)) {
        later(context, std::move(done), false);
        return;
    }
    // A link made earlier whose tool is gone (the app moved or was removed) is repaired.
    const QString linked = environment.linkDirectory + u'/' + toolName;
    std::error_code error;
    const std::filesystem::path destination =
        std::filesystem::read_symlink(linked.toStdString(), error);
    const bool broken = QFileInfo(linked).isSymLink() && !error
        && QString::fromStdString(destination.filename().string()) == toolName
        && !isExecutableFile(linked);
    const QString directory = linkDirectory(environment, std::nullopt);
    if ((linkedBefore && !broken) || !writable(environment, directory)) {
        later(context, std::move(done), false);
        return;
    }
    link(environment, appCopy, std::nullopt, context,
         [done = std::move(done)](const Result<QString> &outcome) { done(outcome.ok()); });
}

} // namespace zoradur
