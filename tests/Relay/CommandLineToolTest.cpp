#include "Relay/CommandLineTool.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Source = CommandLineTool::Source;

TEST(CommandLineTool, ReadsTheVersionWordAndComparesNumberByNumber)
{
    EXPECT_EQ(CommandLineTool::parseVersion(u"zoradur 1.4.2 (build 7)\n"_s), u"1.4.2"_s);
    EXPECT_EQ(CommandLineTool::parseVersion(u"zoradur v1.4 1"_s), std::nullopt);
    EXPECT_EQ(CommandLineTool::parseVersion(QString()), std::nullopt);

    struct Row
    {
        std::optional<QString> version;
        std::optional<QString> other;
        bool older;
    };
    const Row rows[] = {
        {u"1.9"_s, u"1.10"_s, true},     {u"1.2"_s, u"1.2.0"_s, false},
        {u"1.2"_s, u"1.2.1"_s, true},    {std::nullopt, u"0.1"_s, true},
        {u"2.0"_s, std::nullopt, false}, {std::nullopt, std::nullopt, false},
        {u"1.x.3"_s, u"1.0.4"_s, true},  {u"1..3"_s, u"1.3"_s, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CommandLineTool::isOlder(row.version, row.other), row.older)
            << row.version.value_or(u"-"_s).toStdString() << " / "
            << row.other.value_or(u"-"_s).toStdString();
}

// A folder laid out like install prefixes and link folders.
class CommandLineToolFiles : public testing::Test
{
protected:
    QString executable(const QString &name)
    {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString symlink(const QString &target, const QString &name)
    {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }

    test::TemporaryFolder folder;
};

TEST_F(CommandLineToolFiles, LocatesTheAppsCopyBesideTheAppOrInAnInstallRoot)
{
    const QString app = executable(u"opt/bin/zoradur-app"_s);
    const QStringList roots{folder.file(u"usr"_s), folder.file(u"home/.local"_s)};
    EXPECT_EQ(CommandLineTool::locate(app, roots), std::nullopt);

    // Not executable: not a tool.
    QFile plain(folder.file(u"usr/bin/zoradur"_s));
    QDir().mkpath(folder.file(u"usr/bin"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(CommandLineTool::locate(app, roots), std::nullopt);

    const QString libexec = executable(u"home/.local/libexec/zoradur/zoradur"_s);
    EXPECT_EQ(CommandLineTool::locate(app, roots), libexec);
    const QString beside = executable(u"opt/bin/zoradur"_s);
    EXPECT_EQ(CommandLineTool::locate(app, roots), beside);
}

TEST_F(CommandLineToolFiles, JudgesTheSourceOnTheResolvedPath)
{
    const QString appCopy = executable(u"opt/zoradur/bin/zoradur"_s);
    // Another installed copy of the app, beside its app or in its prefix's libexec folder.
    executable(u"old/bin/zoradur-app"_s);
    const QString other = executable(u"old/bin/zoradur"_s);
    const QString libexec = executable(u"old/libexec/zoradur/zoradur"_s);
    const QString cellar = executable(u"brew/Cellar/zoradur/1.2/bin/zoradur"_s);
    const QString hand = executable(u"hand/zoradur"_s);
    executable(u"bundle/Cellar/bin/zoradur-app"_s);
    const QString bundledInCellar = executable(u"bundle/Cellar/bin/zoradur"_s);
    const QString canonicalCopy = QFileInfo(appCopy).canonicalFilePath();

    EXPECT_EQ(CommandLineTool::sourceOf(canonicalCopy, appCopy), Source::app);
    EXPECT_EQ(CommandLineTool::sourceOf(other, appCopy), Source::app);
    EXPECT_EQ(CommandLineTool::sourceOf(libexec, appCopy), Source::app);
    EXPECT_EQ(CommandLineTool::sourceOf(bundledInCellar, appCopy), Source::app);
    EXPECT_EQ(CommandLineTool::sourceOf(cellar, appCopy), Source::homebrew);
    EXPECT_EQ(CommandLineTool::sourceOf(hand, appCopy), Source::other);
    EXPECT_EQ(CommandLineTool::sourceOf(hand, std::nullopt), Source::other);
}

TEST_F(CommandLineToolFiles, AnAliasIsReplacedOnlyWhenItLinksToTheTool)
{
    const QString tool = executable(u"bin/zoradur"_s);
    const QString other = executable(u"bin/pbcopy"_s);
    EXPECT_TRUE(CommandLineTool::canReplace(folder.file(u"links/nothing"_s)));
    EXPECT_TRUE(CommandLineTool::canReplace(symlink(tool, u"links/direct"_s)));
    EXPECT_TRUE(
        CommandLineTool::canReplace(symlink(folder.file(u"gone/zoradur"_s), u"links/dangling"_s)));
    // Through another link whose name is not the tool's.
    const QString hop = symlink(tool, u"links/hop"_s);
    EXPECT_TRUE(CommandLineTool::canReplace(symlink(hop, u"links/twice"_s)));
    EXPECT_FALSE(CommandLineTool::canReplace(symlink(other, u"links/elsewhere"_s)));
    EXPECT_FALSE(CommandLineTool::canReplace(other));
}

// A runner that answers each run from a script and records the argument lists.
struct ScriptedRunner
{
    struct Run
    {
        QString program;
        QStringList arguments;
        double timeout;
    };
    QList<Run> runs;
    std::function<CommandResult(const QString &program, const QStringList &arguments)> answer =
        [](const QString &, const QStringList &) {
            return CommandResult{QString(), 0};
        };

    CommandLineTool::Runner runner()
    {
        return [this](const QString &program, const QStringList &arguments, double timeout,
                      QObject *context, CommandRunner::Completion done) {
            runs.append({program, arguments, timeout});
            const CommandResult result = answer(program, arguments);
            QTimer::singleShot(0, context, [done = std::move(done), result] { done(result); });
        };
    }
};

class CommandLineToolLink : public CommandLineToolFiles
{
protected:
    CommandLineToolLink()
    {
        environment.home = folder.file(u"home"_s);
        environment.run = runner.runner();
        environment.linkDirectory = folder.file(u"home/.local/bin"_s);
        environment.writable = [this](const QString &directory) {
            return !readOnly.contains(directory);
        };
        appCopy = executable(u"opt/bin/zoradur"_s);
    }

    Result<QString> link(const std::optional<CommandLineTool> &tool = std::nullopt)
    {
        std::optional<Result<QString>> outcome;
        CommandLineTool::link(environment, appCopy, tool, &context,
                              [&](Result<QString> result) { outcome = std::move(result); });
        EXPECT_TRUE(test::spinUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Result<QString>::failure(u"no answer"_s));
    }

    std::optional<CommandLineTool> installed()
    {
        bool answered = false;
        std::optional<CommandLineTool> found;
        CommandLineTool::installed(environment, appCopy, &context,
                                   [&](std::optional<CommandLineTool> tool) {
                                       found = std::move(tool);
                                       answered = true;
                                   });
        EXPECT_TRUE(test::spinUntil([&] { return answered; }));
        return found;
    }

    QString target(const QString &link) const { return QFileInfo(link).symLinkTarget(); }

    ScriptedRunner runner;
    CommandLineTool::Environment environment;
    QStringList readOnly;
    QString appCopy;
    QObject context;
};

TEST_F(CommandLineToolLink, FindsTheFirstCommandOnTheSearchPathWithItsVersion)
{
    environment.searchPath = {u"relative/bin"_s, folder.file(u"a"_s), folder.file(u"b"_s)};
    EXPECT_EQ(CommandLineTool::searchDirectories(environment),
              (QStringList{folder.file(u"a"_s), folder.file(u"b"_s),
                           folder.file(u"home/.local/bin"_s)}));
    EXPECT_EQ(installed(), std::nullopt);
    EXPECT_TRUE(runner.runs.isEmpty());

    runner.answer = [](const QString &, const QStringList &) {
        return CommandResult{u"zoradur 1.4.2 (linux)\n"_s, 0};
    };
    const QString linked = symlink(appCopy, u"b/zoradur"_s);
    EXPECT_EQ(installed(), (CommandLineTool{linked, Source::app, u"1.4.2"_s}));
    ASSERT_EQ(runner.runs.size(), 1);
    EXPECT_EQ(runner.runs[0].program, linked);
    EXPECT_EQ(runner.runs[0].arguments, QStringList{u"--version"_s});
    EXPECT_EQ(runner.runs[0].timeout, CommandLineTool::versionTimeout);

    // The earlier directory wins; a tool that fails its version run is still found.
    runner.answer = [](const QString &, const QStringList &) {
        return CommandResult{u"1.0.0"_s, 1};
    };
    const QString hand = executable(u"a/zoradur"_s);
    EXPECT_EQ(installed(), (CommandLineTool{hand, Source::other, std::nullopt}));
}

TEST_F(CommandLineToolLink, LinksBothNamesInTheLinkFolderWithoutAskingForRights)
{
    const QString directory = folder.file(u"home/.local/bin"_s);
    const Result<QString> linked = link();
    ASSERT_TRUE(linked.ok()) << linked.message().toStdString();
    EXPECT_EQ(linked.value(), directory) << "created when missing";
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);
    EXPECT_EQ(target(directory + u"/pb"_s), appCopy);
    EXPECT_TRUE(runner.runs.isEmpty()) << "no program runs, no password is asked for";

    // Repointing an installed copy replaces it in its own folder; an alias that is another
    // program stays.
    const QString hand = executable(u"hand/zoradur"_s);
    const QString otherPb = executable(u"hand/pb"_s);
    ASSERT_TRUE(link(CommandLineTool{hand, Source::other, u"0.9"_s}).ok());
    EXPECT_EQ(target(hand), appCopy);
    EXPECT_TRUE(QFileInfo(otherPb).isFile() && !QFileInfo(otherPb).isSymLink());

    // A command in a folder the person cannot write goes to the link folder instead, and a
    // package manager's copy is left to its package manager.
    const QString system = executable(u"usr/bin/zoradur"_s);
    readOnly = {folder.file(u"usr/bin"_s)};
    QFile::remove(directory + u"/zoradur"_s);
    EXPECT_EQ(link(CommandLineTool{system, Source::other, u"0.8"_s}).value(), directory);
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);
    EXPECT_FALSE(QFileInfo(system).isSymLink());
    EXPECT_TRUE(runner.runs.isEmpty());

    readOnly.append(directory);
    const Result<QString> refused = link();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), u"Zoradur couldn’t link the command in "_s + directory + u"."_s);
}

TEST_F(CommandLineToolLink, OnlyAFileOrALinkGivesWayToTheLink)
{
    const QString directory = folder.file(u"home/.local/bin"_s);
    // A folder of the person's under the command's name is never deleted to make room.
    QDir().mkpath(directory + u"/zoradur/notes"_s);
    const Result<QString> refused = link();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), u"Zoradur couldn’t link the command: "_s + directory
                                     + u"/zoradur is in the way."_s);
    EXPECT_TRUE(QFileInfo::exists(directory + u"/zoradur/notes"_s));

    // A regular file is replaced, and so is a link to something else.
    QDir(directory + u"/zoradur"_s).removeRecursively();
    executable(u"home/.local/bin/zoradur"_s);
    ASSERT_TRUE(link().ok());
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);
    QFile::remove(directory + u"/zoradur"_s);
    symlink(folder.file(u"elsewhere"_s), u"home/.local/bin/zoradur"_s);
    ASSERT_TRUE(link().ok());
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);
}

TEST_F(CommandLineToolLink, LinksByItselfOnceAndRepairsALinkWhoseToolIsGone)
{
    const QString directory = folder.file(u"home/.local/bin"_s);
    const auto autoLink = [&](bool linkedBefore) {
        std::optional<bool> linked;
        CommandLineTool::autoLink(environment, appCopy, linkedBefore, &context,
                                  [&](bool now) { linked = now; });
        EXPECT_TRUE(test::spinUntil([&] { return linked.has_value(); }));
        return linked.value_or(false);
    };

    EXPECT_FALSE(autoLink(true)) << "linked before, nothing broken";
    EXPECT_FALSE(QFileInfo(directory + u"/zoradur"_s).isSymLink());
    EXPECT_TRUE(autoLink(false));
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);
    EXPECT_FALSE(autoLink(false)) << "a working command is left alone";

    // The app moved: the link dangles and is repaired even though the flag is set.
    QFile::remove(directory + u"/zoradur"_s);
    symlink(folder.file(u"old/bin/zoradur"_s), u"home/.local/bin/zoradur"_s);
    EXPECT_TRUE(autoLink(true));
    EXPECT_EQ(target(directory + u"/zoradur"_s), appCopy);

    // A folder that cannot be written is left alone.
    QFile::remove(directory + u"/zoradur"_s);
    readOnly.append(directory);
    EXPECT_FALSE(autoLink(false));
    EXPECT_TRUE(runner.runs.isEmpty());

    // An app whose own folder is on the search path needs no link.
    readOnly.clear();
    environment.searchPath = {QFileInfo(appCopy).absolutePath()};
    EXPECT_FALSE(autoLink(false));
    EXPECT_FALSE(QFileInfo(directory + u"/zoradur"_s).isSymLink());
}

} // namespace
} // namespace zoradur
