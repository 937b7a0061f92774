#include "CommandLineProgram.h"

#include "AgentEventCommand.h"
#include "AppRelay.h"
#include "Awake/AwakeOptions.h"
#include "Awake/AwakeRelayRequest.h"
#include "Awake/WorkSession.h"
#include "Platform/PowerAssertions.h"
#include "MCPCatalogue.h"
#include "MCPServer.h"
#include "MCPStdioHost.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Protection/ProtectionStore.h"
#include "RelayCommandLine.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The app's user defaults, in its data folder.
constexpr QStringView defaultsFile = u"user-defaults.ini";

} // namespace

CommandLineProgram::CommandLineProgram(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{ }

CommandLineProgram::~CommandLineProgram() = default;

QString CommandLineProgram::versionText()
{
    return u"zoradur "_s + QStringLiteral(ZORADUR_VERSION);
}

QString CommandLineProgram::usage()
{
    QStringList relayed;
    for (const RelayCommandLine::Verb &verb : RelayCommandLine::verbs())
        relayed.append(verb.name.toString());
    return tr("Use zoradur <command> [arguments], or zoradur --version.\n"
              "Commands answered by the running app: %1 (arguments are passed on as they are).\n"
              "Also: history, protect, agent-log, mcp (the Model Context Protocol server for "
              "agents) and awake.")
        .arg(relayed.join(u", "_s));
}

void CommandLineProgram::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return fail(usage(), 2);
    const QString &verb = arguments.constFirst();
    if (verb == "--version"_L1 || verb == "version"_L1) {
        print(versionText());
        return finish(0);
    }
    if (verb == "--help"_L1 || verb == "-h"_L1 || verb == "help"_L1) {
        print(usage());
        return finish(0);
    }
    if (verb == "history"_L1)
        return runHistory(arguments);
    if (verb == "protect"_L1)
        return runProtect(arguments);
    if (verb == "mcp"_L1)
        return runMCP();
    if (verb == "awake"_L1)
        return runAwake(arguments);
    if (verb == "agent-log"_L1)
        return runAgentLog(arguments);
    if (verb == "agent-event"_L1)
        return runAgentEvent(arguments);
    if (RelayCommandLine::verb(verb))
        return runRelayed(arguments);
    fail(tr("Unknown command '%1'. Run zoradur --help.").arg(verb), 2);
}

void CommandLineProgram::runRelayed(const QStringList &words)
{
    if (!appRunning())
        return fail(tr("Zoradur isn’t running. Open it, then try again."));
    const auto verb = RelayCommandLine::verb(words.constFirst());
    AppRelay::send(
        m_environment.dataFolder, RelayCommandLine::requestText(words), verb->timeout, this,
        [this](std::optional<QByteArray> answer) {
            if (!answer)
                return fail(tr("Zoradur didn’t answer."));
            printBytes(*answer);
            finish(0);
        },
        {m_environment.appRunning, {}});
}

void CommandLineProgram::runMCP()
{
    m_host = std::make_unique<MCPStdioHost>(m_environment.input, m_environment.output);
    MCPCatalogue::Environment catalogue;
    catalogue.dataFolder = m_environment.dataFolder;
    catalogue.files = m_environment.files;
    catalogue.clock = m_environment.clock;
    catalogue.appRunning = [this] { return appRunning(); };
    catalogue.relay = [this](const QString &text, std::chrono::milliseconds timeout,
                             std::function<bool()> cancelled, AppRelay::Answer done) {
        AppRelay::send(m_environment.dataFolder, text, timeout, this, std::move(done),
                       {m_environment.appRunning, std::move(cancelled)});
    };
    MCPStdioHost *host = m_host.get();
    m_server = std::make_unique<MCPServer>(
        u"zoradur"_s, u"Zoradur"_s, QStringLiteral(ZORADUR_VERSION), MCPCatalogue::instructions(),
        MCPCatalogue::tools(catalogue, this),
        [host](const QByteArray &message) { host->write(message); }, *m_environment.files);
    connect(host, &MCPStdioHost::finished, this, [this] { finish(0); });
    host->serve(*m_server);
}

void CommandLineProgram::runAwake(const QStringList &words)
{
    const Result<AwakeOptions> options = AwakeOptions::parse(words);
    if (!options)
        return fail(options.message(), 2);
    if (options->lidClosed)
        return fail(tr("--lid-closed needs Zoradur’s power helper, which isn’t installed."));
    // The traffic and the app in front are the running app's to see: it holds those.
    if (const std::optional<AwakeRelayRequest> request =
                AwakeRelayRequest::from(*options, words.contains(u"--quiet"_s)))
        return relayHold(*request, options->json);

    const QString reason = options->runsCommand()
        ? tr("Zoradur: zoradur awake while %1 runs").arg(options->command.constFirst())
        : tr("Zoradur: zoradur awake");
    // The system's hold ends with this process, however it ends.
    if (m_environment.assertions)
        m_hold = m_environment.assertions->create(reason, options->display);
    if (!m_hold)
        m_environment.err(tr("The system granted no hold against sleep; going on without it.\n")
                                  .toUtf8());
    const auto release = [this] {
        if (m_hold)
            m_hold->release();
    };

    if (options->runsCommand()) {
        m_child = std::make_unique<QProcess>();
        m_child->setProcessChannelMode(QProcess::ForwardedChannels);
        m_child->setInputChannelMode(QProcess::ForwardedInputChannel);
        connect(m_child.get(), &QProcess::errorOccurred, this, [this, release, options] {
            if (m_child->state() != QProcess::NotRunning)
                return;
            release();
            fail(tr("Couldn’t run %1.").arg(options->command.constFirst()), 127);
        });
        connect(m_child.get(), &QProcess::finished, this,
                [this, release](int code, QProcess::ExitStatus status) {
                    release();
                    finish(status == QProcess::NormalExit ? code : 128);
                });
        m_child->start(options->command.constFirst(), options->command.sliced(1));
        return;
    }
    if (options->duration) {
        print(tr("Keeping the computer awake for %1.").arg(hoursAndMinutes(*options->duration)));
        QTimer::singleShot(std::chrono::milliseconds(qint64(*options->duration * 1000)), this,
                           [this, release] {
                               release();
                               print(tr("The computer may sleep again."));
                               finish(0);
                           });
        return;
    }
    print(tr("Keeping the computer awake until you press Ctrl-C."));
}

void CommandLineProgram::relayHold(const AwakeRelayRequest &request, bool json)
{
    const bool untilQuiet = std::holds_alternative<AwakeRelayRequest::UntilQuiet>(request.form);
    if (!appRunning())
        return fail(untilQuiet ? tr("--until-quiet needs Zoradur running: it watches the traffic "
                                    "Zoradur sees. Open it, then try again.")
                               : tr("--while-frontmost needs Zoradur running: it watches which "
                                    "app is in front. Open it, then try again."));
    AppRelay::send(
            m_environment.dataFolder, request.command(), std::chrono::seconds(5), this,
            [this, json](std::optional<QByteArray> answer) {
                const QJsonObject reply =
                        answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
                if (reply.isEmpty())
                    return fail(tr("Zoradur didn’t answer."));
                if (json) {
                    printBytes(*answer);
                    return finish(reply.value(u"started"_s).toBool() ? 0 : 1);
                }
                if (!reply.value(u"started"_s).toBool())
                    return fail(reply.value(u"error"_s).toString());
                print(tr("Zoradur keeps the computer awake: %1.")
                              .arg(reply.value(u"mode"_s).toString()));
                finish(0);
            },
            {m_environment.appRunning, {}});
}

void CommandLineProgram::runAgentEvent(const QStringList &words)
{
    // Whatever happens the hook succeeds quietly: the agent would take anything else as an
    // instruction.
    AgentEventCommand::run(words.sliced(1), m_environment.input, m_environment.dataFolder,
                           m_environment.clock->now());
    finish(0);
}

bool CommandLineProgram::appRunning() const
{
    return m_environment.appRunning ? m_environment.appRunning()
                                    : AppRelay::isAppRunning(m_environment.dataFolder);
}

UserDefaults &CommandLineProgram::defaults()
{
    if (!m_defaults)
        m_defaults = std::make_unique<UserDefaults>(m_environment.dataFolder + u'/'
                                                    + defaultsFile.toString());
    return *m_defaults;
}

void CommandLineProgram::print(const QString &text)
{
    m_environment.out(text.toUtf8() + '\n');
}

void CommandLineProgram::printBytes(const QByteArray &bytes)
{
    m_environment.out(bytes.endsWith('\n') ? bytes : bytes + '\n');
}

void CommandLineProgram::fail(const QString &text, int status)
{
    m_environment.err(text.toUtf8() + '\n');
    finish(status);
}

void CommandLineProgram::finish(int status)
{
    if (std::exchange(m_finished, true))
        return;
    QTimer::singleShot(0, this, [this, status] { Q_EMIT finished(status); });
}

} // namespace zoradur
