// The built `zoradur` against a scripted app: a process of this user listening on the app's
// socket, and a relay listener whose answers each test scripts.

#include "Agents/AgentEventSpool.h"
#include "Ipc/IpcServer.h"
#include "Ipc/SocketFolder.h"
#include "Relay/AppInstance.h"
#include "Relay/AppRelay.h"
#include "Models/Paths.h"
#include "Platform/Clock.h"
#include "Relay/AgentEventCommand.h"
#include "Relay/RelayListener.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur {
namespace {

class CommandLine : public testing::Test
{
protected:
    CommandLine()
    {
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        // The app's socket is found under the runtime folder, in this process and the tool.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    // The app of the data folder runs from now on: its socket answers as this user.
    void startApp()
    {
        const QString socket = AppInstance::socketPath(home.path());
        ASSERT_TRUE(
            SocketFolder::prepare(QFileInfo(socket).absolutePath(), SocketFolder::Access::Private)
                .ok());
        app = std::make_unique<IpcServer>(
            PeerRequirement::sameUser(),
            [](const IpcFrame &, const PeerCredentials &, IpcResponder responder) {
                responder.reply(IpcFrame{});
            });
        ASSERT_TRUE(app->listen(socket, SocketFolder::Access::Private).ok());
        listener = std::make_unique<RelayListener>(
            AppRelay::folder(home.path()),
            [this](const QString &text, RelayListener::Reply reply) {
                requests.append(text);
                reply(answers.value(text));
            },
            clock);
        ASSERT_TRUE(listener->listen().ok());
    }

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ZORADUR_HOME"_s, home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"HOME"_s, userHome.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ZORADUR_CLI), arguments);
        tool.write(input);
        tool.closeWriteChannel();
        // The scripted app answers from this process's event loop while the tool waits.
        EXPECT_TRUE(test::spinUntil([&] { return tool.state() == QProcess::NotRunning; }, 30s));
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    test::ManualClock clock;
    test::TemporaryFolder home;
    test::TemporaryFolder runtime;
    test::TemporaryFolder userHome;
    std::unique_ptr<IpcServer> app;
    std::unique_ptr<RelayListener> listener;
    QHash<QString, QByteArray> answers;
    QStringList requests;
};

TEST_F(CommandLine, AnswersItsVersionAndRefusesUnknownWords)
{
    const Run version = run({u"--version"_s});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, u"zoradur "_s + QStringLiteral(ZORADUR_VERSION) + u'\n');

    const Run unknown = run({u"bogus"_s});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, u"Unknown command 'bogus'. Run zoradur --help.\n"_s);
    EXPECT_EQ(run({}).status, 2);
}

TEST_F(CommandLine, RelaysAVerbWithItsWordsAndPrintsTheAnswer)
{
    startApp();
    answers.insert(u"connection"_s, R"({"network":"Home"})");
    answers.insert(u"decide|block|com.example|hour,domain"_s, R"({"decided":true})");
    const Run status = run({u"connection"_s});
    EXPECT_EQ(status.status, 0) << status.err.toStdString();
    EXPECT_EQ(status.out, u"{\"network\":\"Home\"}\n"_s);

    const Run decided = run({u"decide"_s, u"block"_s, u"com.example"_s, u"hour,domain"_s});
    EXPECT_EQ(decided.status, 0) << decided.err.toStdString();
    EXPECT_EQ(decided.out, u"{\"decided\":true}\n"_s);
    EXPECT_EQ(requests, (QStringList{u"connection"_s, u"decide|block|com.example|hour,domain"_s}));
    EXPECT_TRUE(QDir(AppRelay::folder(home.path())).entryList(QDir::Files).isEmpty());
}

TEST_F(CommandLine, SaysWhenTheAppDoesNotRunOrAnswer)
{
    const Run absent = run({u"approvals"_s});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.err, u"Zoradur isn’t running. Open it, then try again.\n"_s);
    EXPECT_FALSE(QFileInfo::exists(AppRelay::folder(home.path())));

    // A relay folder others could write is not used: nothing is sent into it.
    startApp();
    ASSERT_EQ(::chmod(QFile::encodeName(AppRelay::folder(home.path())).constData(), 0777), 0);
    const Run unsafe = run({u"approvals"_s});
    EXPECT_EQ(unsafe.status, 1);
    EXPECT_EQ(unsafe.err, u"Zoradur didn’t answer.\n"_s);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(CommandLine, HistoryGoesThroughTheAppOrErasesTheFilesItself)
{
    // No app: the tool erases the store files (none here) and says what went.
    const Run alone = run({u"history"_s, u"clear"_s, u"--hour"_s, u"--json"_s});
    EXPECT_EQ(alone.status, 0) << alone.err.toStdString();
    EXPECT_EQ(alone.out, u"{\"agentLogHosts\":0,\"blockedAttempts\":0,\"destinations\":0,"
                         "\"notices\":0,\"sessionDestinations\":0}\n"_s);

    startApp();
    answers.insert(u"history|forget|1|example.com"_s,
                   R"({"agentLogHosts":0,"blockedAttempts":3,"destinations":2,"notices":0,"sessionDestinations":0})");
    answers.insert(u"history|clear|today"_s, R"({"error":"The journal couldn’t be read."})");
    const Run forgot = run({u"history"_s, u"forget"_s, u"example.com"_s, u"--subdomains"_s});
    EXPECT_EQ(forgot.status, 0) << forgot.err.toStdString();
    EXPECT_EQ(forgot.out, u"Removed 3 blocked attempts, 0 agent log hosts, 0 session "
                          "destinations, 0 notices and 2 destinations.\n"_s);
    const Run failed = run({u"history"_s, u"clear"_s, u"--today"_s});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, u"The journal couldn’t be read.\n"_s);

    const Run wrong = run({u"history"_s, u"clear"_s});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.startsWith(u"Choose one of --hour, --today and --all."_s));
}

TEST_F(CommandLine, ProtectWritesTheSettingsTheAppReloads)
{
    const Run allowed = run({u"protect"_s, u"allow"_s, u"Example.COM"_s});
    EXPECT_EQ(allowed.status, 0) << allowed.err.toStdString();
    EXPECT_EQ(allowed.out, u"Saved. Zoradur applies it when it next starts.\n"_s);
    EXPECT_TRUE(home.read(u"preferences.json"_s).contains("\"allowedSites\":[\"example.com\"]"));

    // A file a newer version wrote is left exactly as it was.
    const QByteArray newer = R"({"autoHotspot":true,"defaultAllow":false,"limitGB":5,"profile":"Unrestricted",)"
                             R"("rules":{},"schema":2,"future":1})";
    home.write(u"preferences.json"_s, newer);
    const Run refused = run({u"protect"_s, u"on"_s, u"--trackers"_s});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.startsWith(u"preferences.json couldn’t be read by this version"_s))
        << refused.err.toStdString();
    EXPECT_EQ(home.read(u"preferences.json"_s), newer);
}

TEST_F(CommandLine, AwakeRefusesWrongOptionsWithTheirSentence)
{
    const Run lid = run({u"awake"_s, u"--for"_s, u"9h"_s, u"--lid-closed"_s});
    EXPECT_EQ(lid.status, 2);
    EXPECT_EQ(lid.err, u"--lid-closed holds 8 hours at most; use --for 8h or less.\n"_s);
}

TEST_F(CommandLine, AwakeHoldsWhileItsCommandRunsAndEndsWithItsStatus)
{
    const struct
    {
        QStringList words;
        int status;
    } rows[] = {
        {{u"awake"_s, u"--"_s, u"true"_s}, 0},
        {{u"awake"_s, u"--display"_s, u"--"_s, u"sh"_s, u"-c"_s, u"exit 3"_s}, 3},
        {{u"awake"_s, u"--"_s, u"/nonexistent/tool"_s}, 127},
        {{u"awake"_s, u"--until-quiet"_s}, 1},
    };
    for (const auto &row : rows) {
        const Run ran = run(row.words);
        EXPECT_EQ(ran.status, row.status) << row.words.join(u' ').toStdString()
                                          << ran.err.toStdString();
    }
}

// Holds that watch traffic or the front app are the running app's: refused without it, asked
// of it with it, and its refusal is the tool's.
TEST_F(CommandLine, AwakeLeavesQuietAndFrontAppHoldsToTheApp)
{
    const Run alone = run({u"awake"_s, u"--while-frontmost"_s, u"Maps"_s, u"--for"_s, u"1h"_s});
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.err.startsWith(u"--while-frontmost needs Zoradur running"_s));

    startApp();
    answers.insert(u"power|until-quiet|10|process:node"_s,
                   R"({"started":true,"mode":"Until node goes quiet"})");
    answers.insert(u"power|until-quiet||"_s, R"({"started":true,"mode":"Until downloads finish"})");
    answers.insert(u"power|while-frontmost|1|3600|Maps"_s, R"({"started":false,"error":"Maps isn’t open."})");
    const struct
    {
        QStringList words;
        int status;
        QString out;
        QString err;
    } rows[] = {
        {{u"awake"_s, u"--until-quiet"_s, u"--app"_s, u"process:node"_s, u"--quiet"_s, u"10m"_s},
         0, u"Zoradur keeps the computer awake: Until node goes quiet.\n"_s, {}},
        {{u"awake"_s, u"--until-quiet"_s, u"--json"_s}, 0,
         u"{\"started\":true,\"mode\":\"Until downloads finish\"}\n"_s, {}},
        {{u"awake"_s, u"--while-frontmost"_s, u"Maps"_s, u"--for"_s, u"1h"_s, u"--display"_s}, 1,
         {}, u"Maps isn’t open.\n"_s},
        {{u"awake"_s, u"--until-quiet"_s, u"--lid-closed"_s}, 1, {},
         u"--lid-closed needs Zoradur’s power helper, which isn’t installed.\n"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.words.join(u' ').toStdString());
        const Run ran = run(row.words);
        EXPECT_EQ(ran.status, row.status);
        EXPECT_EQ(ran.out, row.out);
        EXPECT_EQ(ran.err, row.err);
    }
    EXPECT_EQ(requests, (QStringList{u"power|until-quiet|10|process:node"_s, u"power|until-quiet||"_s,
                                     u"power|while-frontmost|1|3600|Maps"_s}));
}

TEST_F(CommandLine, ServesTheModelContextProtocolOnItsStandardStreams)
{
    const Run served = run({u"mcp"_s},
                           "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r\n"
                           "5\n"
                           "{\"jsonrpc\":\"2.0\",\"id\":\"2\",\"method\":\"tools/call\","
                           "\"params\":{\"name\":\"set_app_rule\",\"arguments\":{\"app\":\"x\","
                           "\"allowed\":true}}}");
    EXPECT_EQ(served.status, 0) << served.err.toStdString();
    // The parse error is written as the line is read; calls answer on a later turn.
    const QStringList lines = served.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << served.out.toStdString();
    EXPECT_EQ(lines[0],
              u"{\"error\":{\"code\":-32700,\"message\":\"Parse error\"},\"id\":null,\"jsonrpc\":\"2.0\"}"_s);
    EXPECT_EQ(lines[1], u"{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}"_s);
    EXPECT_TRUE(lines[2].startsWith(u"{\"id\":\"2\",\"jsonrpc\":\"2.0\",\"result\":{\"content\""_s));
    EXPECT_TRUE(lines[2].contains(u"\"isError\":true"_s));
    EXPECT_FALSE(home.exists(u"preferences.json"_s)) << "no tool allows anything";
}

// What Claude hands a Stop hook on standard input.
QByteArray stopPayload(const QString &session)
{
    return R"({"session_id":")" + session.toUtf8()
        + R"(","transcript_path":"/home/ana/.claude/projects/site/1.jsonl","cwd":"/home/ana/site",)"
          R"("permission_mode":"default","hook_event_name":"Stop","stop_hook_active":false})";
}

mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

TEST_F(CommandLine, AgentEventHandsAHookPayloadOnWithoutASound)
{
    const QStringList words{u"agent-event"_s, u"--agent"_s, u"claude"_s, u"--stdin-json"_s};
    const Run stop = run(words, stopPayload(u"4f1c"_s));
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.out, QString());
    EXPECT_EQ(stop.err, QString());
    const QByteArray spool = home.read(u"agent-events.jsonl"_s);
    ASSERT_EQ(spool.count('\n'), 1) << spool.constData();
    const std::optional<AgentEvent> event = AgentEvent::decode(spool.trimmed());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, AgentEvent::Kind::done);
    EXPECT_EQ(event->agent, u"claude"_s);
    EXPECT_EQ(event->session, u"4f1c"_s);
    EXPECT_EQ(event->cwd, u"/home/ana/site"_s);
    EXPECT_TRUE(event->pid && *event->pid > 0);

    // Whatever goes wrong, the agent hears nothing and sees success; the log says why.
    const struct
    {
        const char *name;
        QStringList words;
        QByteArray input;
    } failures[] = {
        {"an unknown option", {u"agent-event"_s, u"--agent"_s, u"claude"_s, u"--verbose"_s}, {}},
        {"no payload", words, {}},
        {"a payload that is no object", words, "[1, 2]"},
        {"a payload too long", words, QByteArray(AgentEventCommand::maximumInput + 1, ' ')},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        const Run failed = run(failure.words, failure.input);
        EXPECT_EQ(failed.status, 0);
        EXPECT_EQ(failed.out + failed.err, QString());
    }
    EXPECT_EQ(home.read(u"agent-events.jsonl"_s), spool);
    EXPECT_EQ(home.read(u"agent-event.log"_s).count('\n'), 4)
        << home.read(u"agent-event.log"_s).constData();
}

TEST_F(CommandLine, AgentEventsAppendedAtOnceWhileTheAppDrainsArriveOnce)
{
    constexpr int hooks = 20;
    std::vector<std::unique_ptr<QProcess>> tools;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ZORADUR_HOME"_s, home.path());
    environment.insert(u"HOME"_s, userHome.path());
    for (int number = 0; number < hooks; ++number) {
        auto &tool = tools.emplace_back(std::make_unique<QProcess>());
        tool->setProcessEnvironment(environment);
        tool->start(QStringLiteral(ZORADUR_CLI), {u"agent-event"_s, u"--agent"_s, u"codex"_s,
                                                 u"--stdin-json"_s});
        tool->write(stopPayload(u"session-%1"_s.arg(number)));
        tool->closeWriteChannel();
    }
    const QString spool = AgentEventSpool::url(Paths(home.path()));
    const SystemClock clock;
    QStringList sessions;
    const auto drain = [&] {
        if (QFileInfo::exists(spool)) {
            EXPECT_EQ(modeOf(spool), 0600u);
        }
        for (const AgentEvent &event : AgentEventSpool::drain(spool, clock.now()))
            sessions.append(event.session.value_or(QString()));
    };
    EXPECT_TRUE(test::spinUntil(
        [&] {
            drain();
            return std::ranges::all_of(tools, [](const auto &tool) {
                return tool->state() == QProcess::NotRunning;
            });
        },
        60s));
    drain();
    for (const auto &tool : tools)
        EXPECT_EQ(tool->exitCode(), 0);
    EXPECT_EQ(sessions.size(), hooks) << sessions.join(u' ').toStdString();
    sessions.removeDuplicates();
    EXPECT_EQ(sessions.size(), hooks);
    EXPECT_FALSE(home.exists(u"agent-event.log"_s));
}

} // namespace
} // namespace zoradur
