// The `zoradur` command (also installed as `pb`): the thin entry of the command-line program,
// whose verbs, relay and Model Context Protocol server live in the core.

#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Platform/Clock.h"
#include "Relay/AgentEventCommand.h"
#include "Platform/Linux/LinuxPowerAssertions.h"
#include "Relay/CommandLineProgram.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where Qt's own messages go while a hook runs: an agent reads the hook's output.
QString agentEventFolder;

void logAgentEventMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!agentEventFolder.isEmpty())
        zoradur::AgentEventCommand::log(agentEventFolder, zoradur::SystemClock().now(), message);
}

void writeTo(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool agentEvent = argc > 1 && std::strcmp(argv[1], "agent-event") == 0;
    if (agentEvent)
        qInstallMessageHandler(logAgentEventMessage);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"zoradur"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));

    zoradur::SystemClock clock;
    zoradur::LocalFiles files;
    // This process does not own the app's files: a damaged one stays where it is.
    files.setMoves(false);
    zoradur::CommandLineProgram::Environment environment;
    environment.dataFolder = zoradur::Paths::fromEnvironment().root();
    if (agentEvent)
        agentEventFolder = environment.dataFolder;
    environment.clock = &clock;
    environment.files = &files;
    environment.out = [](const QByteArray &bytes) { writeTo(stdout, bytes); };
    environment.err = [](const QByteArray &bytes) { writeTo(stderr, bytes); };
    zoradur::LinuxPowerAssertions assertions;
    environment.assertions = &assertions;

    zoradur::CommandLineProgram program(std::move(environment));
    QObject::connect(&program, &zoradur::CommandLineProgram::finished, &application,
                     [](int status) { QCoreApplication::exit(status); });
    program.run(QCoreApplication::arguments().sliced(1));
    return QCoreApplication::exec();
}
