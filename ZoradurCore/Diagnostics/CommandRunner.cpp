#include "CommandRunner.h"

#include "IdleCounters.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::CommandRunner {

namespace {

constexpr auto terminationGrace = 100ms;

// The state of one run, owned by its process object.
struct RunState
{
    QByteArray output;
    qsizetype limit = 0;
    Completion done;
    bool finished = false;
};

void finish(QProcess *process, RunState &state, CommandResult result)
{
    if (state.finished)
        return;
    state.finished = true;
    const Completion done = std::move(state.done);
    process->deleteLater();
    done(std::move(result));
}

void endTool(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    QTimer::singleShot(terminationGrace, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

} // namespace

void run(const QString &path, const QStringList &arguments, double timeout, qsizetype limit,
         QObject *context, Completion done)
{
    auto *process = new QProcess(context);
    auto state = std::make_shared<RunState>();
    state->limit = std::max<qsizetype>(limit, 0);
    state->done = std::move(done);

    process->setProgram(path);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"LANG"_s, u"C"_s);
    process->setProcessEnvironment(environment);

    const auto collect = [process, state] {
        const QByteArray chunk = process->readAllStandardOutput();
        const qsizetype room = state->limit - state->output.size();
        state->output.append(chunk.first(std::min(room, chunk.size())));
        // What passes the cap would be dropped anyway; a tool still writing is not left to
        // run until its time-out, and the closed pipe keeps it from filling memory meanwhile.
        // With no cap at all nothing is kept and the tool runs on.
        if (state->limit > 0 && chunk.size() > room) {
            process->closeReadChannel(QProcess::StandardOutput);
            endTool(process);
        }
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, collect);
    QObject::connect(process, &QProcess::finished, process, [process, state, collect](int status) {
        collect();
        finish(process, *state, CommandResult{QString::fromUtf8(state->output), status});
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, state](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             finish(process, *state, CommandResult{process->errorString(), -1});
                     });

    const auto deadline = std::chrono::milliseconds(qint64(std::max(timeout, 0.0) * 1000));
    QTimer::singleShot(deadline, process, [process] { endTool(process); });
    IdleCounters::count(u"launch "_s + path);
    process->start();
}

void runWithDefaultLimit(const QString &path, const QStringList &arguments, double timeout,
                         QObject *context, Completion done)
{
    run(path, arguments, timeout, defaultLimit, context, std::move(done));
}

} // namespace zoradur::CommandRunner
