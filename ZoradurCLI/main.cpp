// The `zoradur` command (also installed as `pb`): the thin entry of the command-line program,
// whose verbs, relay and Model Context Protocol server live in the core.

#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Platform/Clock.h"
#include "Relay/CommandLineProgram.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void writeTo(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"zoradur"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));

    zoradur::SystemClock clock;
    zoradur::LocalFiles files;
    // This process does not own the app's files: a damaged one stays where it is.
    files.setMoves(false);
    zoradur::CommandLineProgram::Environment environment;
    environment.dataFolder = zoradur::Paths::fromEnvironment().root();
    environment.clock = &clock;
    environment.files = &files;
    environment.out = [](const QByteArray &bytes) { writeTo(stdout, bytes); };
    environment.err = [](const QByteArray &bytes) { writeTo(stderr, bytes); };

    zoradur::CommandLineProgram program(std::move(environment));
    QObject::connect(&program, &zoradur::CommandLineProgram::finished, &application,
                     [](int status) { QCoreApplication::exit(status); });
    program.run(QCoreApplication::arguments().sliced(1));
    return QCoreApplication::exec();
}
