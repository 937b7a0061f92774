#include "CommandRunner.h"

#include "IdleCounters.h"

#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::CommandRunner {

namespace {

constexpr auto terminationGrace = 100ms;

// The thread every tool is started and read from. Starting a process copies the whole app's
// address space for a moment, which costs the starting thread milliseconds; the caller's
// thread only hands the run over and hears its end. Process-wide like the tools themselves,
// and stopped when the process ends.
class RunnerThread
{
public:
    RunnerThread()
    {
        m_thread.setObjectName(u"co.orvel.zoradur.command-runner"_s);
        m_host = new QObject;
        m_host->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_host, &QObject::deleteLater);
        m_thread.start();
    }
    ~RunnerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    static QObject *host()
    {
        static RunnerThread runner;
        return runner.m_host;
    }

private:
    QThread m_thread;
    QObject *m_host = nullptr;
};

class Relay;

// One run, shared by the caller's side and the runner thread's.
struct Job
{
    QString path;
    QStringList arguments;
    double timeout = 0;
    qsizetype limit = 0;

    // The caller's side: gone once the context is. Guarded, as both threads look at it.
    std::mutex lock;
    Relay *relay = nullptr;

    // The runner thread's side: the text so far, the bytes taken, and the start of a
    // character the pipe has not delivered whole yet.
    QProcess *process = nullptr;
    QString output;
    qsizetype bytes = 0;
    QByteArray pending;
    bool finished = false;
};

// How much of the bytes ends on a whole UTF-8 character: a sequence cut at the end waits for
// the rest of it. Invalid bytes count as whole; the decoder repairs them.
qsizetype wholeCharacters(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const quint8 byte = quint8(bytes[bytes.size() - back]);
        if ((byte & 0xc0) == 0x80)
            continue;
        const qsizetype length = (byte & 0xe0) == 0xc0 ? 2
            : (byte & 0xf0) == 0xe0                     ? 3
            : (byte & 0xf8) == 0xf0                     ? 4
                                                        : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// Lives on the caller's thread as a child of the context, and takes the result there.
class Relay final : public QObject
{
public:
    Relay(QObject *context, std::shared_ptr<Job> job, Completion done)
        : QObject(context)
        , m_job(std::move(job))
        , m_done(std::move(done))
    {
        const std::lock_guard guard(m_job->lock);
        m_job->relay = this;
    }
    ~Relay() override
    {
        {
            const std::lock_guard guard(m_job->lock);
            m_job->relay = nullptr;
        }
        // The context went first: the tool is ended, its answer no longer wanted.
        if (!m_delivered)
            QMetaObject::invokeMethod(RunnerThread::host(), [job = m_job] { stop(*job); });
    }

    void deliver(CommandResult result)
    {
        m_delivered = true;
        const Completion done = std::move(m_done);
        deleteLater();
        done(std::move(result));
    }

    static void stop(Job &job)
    {
        if (job.process && !job.finished) {
            job.finished = true;
            job.process->kill();
            job.process->deleteLater();
        }
    }

private:
    std::shared_ptr<Job> m_job;
    Completion m_done;
    bool m_delivered = false;
};

void finish(const std::shared_ptr<Job> &job, CommandResult result)
{
    if (job->finished)
        return;
    job->finished = true;
    job->process->deleteLater();
    const std::lock_guard guard(job->lock);
    if (job->relay)
        QMetaObject::invokeMethod(
            job->relay,
            [relay = job->relay, result = std::move(result)]() mutable {
                relay->deliver(std::move(result));
            },
            Qt::QueuedConnection);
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

// On the runner thread.
void start(const std::shared_ptr<Job> &job)
{
    {
        const std::lock_guard guard(job->lock);
        if (!job->relay)
            return;
    }
    auto *process = new QProcess(RunnerThread::host());
    job->process = process;
    process->setProgram(job->path);
    process->setArguments(job->arguments);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"LANG"_s, u"C"_s);
    process->setProcessEnvironment(environment);

    // Decoded as it arrives, so that no copy of the raw bytes is held beside the text.
    const auto collect = [process, job] {
        const QByteArray chunk = process->readAllStandardOutput();
        const qsizetype room = job->limit - job->bytes;
        const qsizetype taken = std::min(room, chunk.size());
        job->bytes += taken;
        const QByteArray bytes = job->pending + chunk.first(taken);
        const qsizetype whole = wholeCharacters(bytes);
        job->pending = bytes.sliced(whole);
        // Grown by doubling but never past the cap: a character per byte at the most.
        QString &output = job->output;
        if (output.capacity() < output.size() + whole)
            output.reserve(std::min(job->limit, std::max(output.size() + whole,
                                                         2 * output.capacity())));
        output.append(QString::fromUtf8(bytes.first(whole)));
        // What passes the cap would be dropped anyway; a tool still writing is not left to
        // run until its time-out, and the closed pipe keeps it from filling memory meanwhile.
        // With no cap at all nothing is kept and the tool runs on.
        if (job->limit > 0 && chunk.size() > room) {
            process->closeReadChannel(QProcess::StandardOutput);
            endTool(process);
        }
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, collect);
    QObject::connect(process, &QProcess::finished, process, [job, collect](int status) {
        collect();
        // A character cut short at the end is repaired like any other bad bytes.
        job->output.append(QString::fromUtf8(job->pending));
        finish(job, CommandResult{std::move(job->output), status});
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, job](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             finish(job, CommandResult{process->errorString(), -1});
                     });

    const auto deadline = std::chrono::milliseconds(qint64(std::max(job->timeout, 0.0) * 1000));
    QTimer::singleShot(deadline, process, [process] { endTool(process); });
    process->start();
}

} // namespace

void run(const QString &path, const QStringList &arguments, double timeout, qsizetype limit,
         QObject *context, Completion done)
{
    auto job = std::make_shared<Job>();
    job->path = path;
    job->arguments = arguments;
    job->timeout = timeout;
    job->limit = std::max<qsizetype>(limit, 0);
    new Relay(context, job, std::move(done));
    IdleCounters::count(u"launch "_s + path);
    QMetaObject::invokeMethod(RunnerThread::host(), [job] { start(job); });
}

void runWithDefaultLimit(const QString &path, const QStringList &arguments, double timeout,
                         QObject *context, Completion done)
{
    run(path, arguments, timeout, defaultLimit, context, std::move(done));
}

} // namespace zoradur::CommandRunner
