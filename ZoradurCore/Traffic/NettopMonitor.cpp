#include "NettopMonitor.h"

#include "Models/SerialQueue.h"
#include "NettopFields.h"
#include "NettopTableReader.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(lcTraffic, "zoradur.traffic")

constexpr double longestRetryDelay = 60;

struct Pipe
{
    int read = -1;
    int write = -1;
};

void closeIfOpen(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Starts the tool with a pipe on each of its standard streams. Returns 0, or the error
// number of the failed step.
int spawnTool(const ToolCommand &command, pid_t &pid, Pipe &input, Pipe &output, Pipe &errors)
{
    for (Pipe *pipe : {&input, &output, &errors}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return errno;
        *pipe = {fds[0], fds[1]};
    }
    // The error stream is read only between reads of the table: a tool that writes much
    // there loses the excess rather than stalling on a full pipe.
    ::fcntl(errors.write, F_SETFL, O_NONBLOCK);
    ::fcntl(errors.read, F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
    // The application may block or ignore signals on its threads; the tool starts clean.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray program = QFile::encodeName(command.program);
    std::vector<QByteArray> arguments{program};
    for (const QString &argument : command.arguments)
        arguments.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int error =
        posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

ssize_t readSome(int fd, char *buffer, size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

// Looks without collecting the child, so its pid stays reserved.
bool hasExited(pid_t pid)
{
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;
    return info.si_pid != 0;
}

void awaitExit(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
}

} // namespace

NettopMonitor::NettopMonitor(NettopCommand command, const ProxyRouting &proxies,
                             const InterfaceKinds &kinds, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_command(std::move(command))
    , m_proxies(proxies)
    , m_kinds(kinds)
    , m_clock(clock)
    , m_queue(std::make_unique<SerialQueue>(QLatin1StringView(queueName)))
    , m_generation(QUuid::createUuid())
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &NettopMonitor::launchDueRetries);
}

NettopMonitor::~NettopMonitor()
{
    stop();
    // The reading loop ends once the stopped child closes its output; the queue is joined
    // before the members its work uses go away.
    m_queue.reset();
}

void NettopMonitor::start(const QString &interface, SampleHandler onSample, ErrorHandler onError)
{
    stop();
    QUuid generation;
    {
        const QMutexLocker locker(&m_lock);
        m_generation = QUuid::createUuid();
        generation = m_generation;
    }
    const auto handlers =
        std::make_shared<const Handlers>(Handlers{std::move(onSample), std::move(onError)});
    launch(generation, interface, 0, handlers);
}

void NettopMonitor::stop()
{
    const QMutexLocker locker(&m_lock);
    m_generation = QUuid::createUuid();
    if (m_task)
        ::kill(m_task->pid, SIGTERM);
    m_task.reset();
    m_retries.clear();
}

std::optional<ProcessTraffic> NettopMonitor::parseProcessLine(QStringView line)
{
    const nettop::Fields<3> fields = nettop::splitFields<3>(line);
    if (fields.count < 3)
        return std::nullopt;
    const std::optional<nettop::ProcessLabel> label = nettop::parseProcessLabel(fields.first[0]);
    const std::optional<quint64> received = nettop::parseCount(fields.first[1]);
    const std::optional<quint64> sent = nettop::parseCount(fields.first[2]);
    if (!label || !received || !sent)
        return std::nullopt;
    return ProcessTraffic{label->pid, label->name.toString(), *received, *sent, {}};
}

QString NettopMonitor::trafficKind(const QString &interface)
{
    if (interface == "external"_L1 || interface == "wifi"_L1 || interface == "wired"_L1)
        return interface;
    return u"external"_s;
}

double NettopMonitor::retryDelay(int attempt)
{
    return std::min(std::pow(2.0, attempt), longestRetryDelay);
}

void NettopMonitor::launch(const QUuid &generation, const QString &interface, int attempt,
                           const std::shared_ptr<const Handlers> &handlers)
{
    const ToolCommand command = m_command.logging(trafficKind(interface));
    pid_t pid = 0;
    Pipe input, output, errors;
    int error = 0;
    {
        // Launching under the lock means a racing stop() either finds the new child and
        // ends it, or has already changed the generation so that the launch drops out.
        const QMutexLocker locker(&m_lock);
        if (m_generation != generation)
            return;
        error = spawnTool(command, pid, input, output, errors);
        if (error == 0)
            m_task = Task{pid};
        else
            m_task.reset();
    }
    // The child holds its own ends now.
    closeIfOpen(input.read);
    closeIfOpen(output.write);
    closeIfOpen(errors.write);

    if (error == 0) {
        // The input pipe stays open and unwritten for the whole run: a tool that reads its
        // input must not see it end.
        const Run run{pid, output.read, input.write, errors.read};
        m_queue->async([this, run, generation, interface, attempt, handlers] {
            consume(run, generation, interface, attempt, handlers);
        });
        return;
    }

    closeIfOpen(input.write);
    closeIfOpen(output.read);
    closeIfOpen(errors.read);
    if (attempt == 0) {
        qCInfo(lcTraffic) << "cannot start" << command.program << qt_error_string(error);
        handlers->onError(qt_error_string(error));
    }
    if (!isCurrent(generation))
        return;
    const int next = attempt + 1;
    if (next == 3)
        handlers->onError(QCoreApplication::translate("NettopMonitor", retryMessage));
    scheduleRetry(generation, interface, next, handlers);
}

void NettopMonitor::consume(Run run, const QUuid &generation, const QString &interface, int attempt,
                            const std::shared_ptr<const Handlers> &handlers)
{
    NettopTableReader reader(m_proxies, m_kinds);
    bool delivered = false;
    const NettopTableReader::SampleHandler onRows = [&](QList<ProcessTraffic> rows) {
        if (!isCurrent(generation))
            return;
        // Each run of the tool begins its counters anew: its first table is a baseline.
        handlers->onSample(TrafficSnapshot{m_clock.now(), std::move(rows), !delivered});
        delivered = true;
    };

    std::array<char, 64 * 1024> buffer;
    QByteArray errorText;
    while (isCurrent(generation)) {
        const ssize_t count = readSome(run.output, buffer.data(), buffer.size());
        if (count <= 0 || !isCurrent(generation))
            break;
        reader.append(QByteArrayView(buffer.data(), count), onRows);
        logToolErrors(run.errors, errorText);
        if (hasExited(run.pid))
            break;
    }
    ::close(run.output);

    awaitExit(run.pid);
    logToolErrors(run.errors, errorText);
    {
        // Cleared before the child is collected, so stop() never signals a pid that another
        // process may already have been given.
        const QMutexLocker locker(&m_lock);
        if (m_task && m_task->pid == run.pid)
            m_task.reset();
        ::waitpid(run.pid, nullptr, 0);
    }
    ::close(run.input);
    ::close(run.errors);
    restart(delivered, generation, interface, attempt, handlers);
}

void NettopMonitor::logToolErrors(int errors, QByteArray &pending)
{
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t count = readSome(errors, buffer.data(), buffer.size());
        if (count <= 0)
            break;
        pending.append(buffer.data(), count);
    }
    // What the tool says on this stream (why it counts as it does, why it ended) is logged
    // once per distinct line for the life of the monitor, however often the tool restarts.
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending.first(end)).trimmed().left(maxToolErrorLength);
        pending.remove(0, end + 1);
        if (line.isEmpty() || m_toldErrors.contains(line) || m_toldErrors.size() >= maxToolErrors)
            continue;
        m_toldErrors.insert(line);
        qCWarning(lcTraffic).noquote() << line;
    }
    // A line longer than anyone would write is cut.
    if (pending.size() > maxToolErrorLength * 4)
        pending.clear();
}

void NettopMonitor::restart(bool delivered, const QUuid &generation, const QString &interface,
                            int attempt, const std::shared_ptr<const Handlers> &handlers)
{
    if (!isCurrent(generation))
        return;
    const int next = delivered ? 0 : attempt + 1;
    if (next == 3)
        handlers->onError(QCoreApplication::translate("NettopMonitor", retryMessage));
    scheduleRetry(generation, interface, next, handlers);
}

void NettopMonitor::scheduleRetry(const QUuid &generation, const QString &interface, int attempt,
                                  const std::shared_ptr<const Handlers> &handlers)
{
    {
        const QMutexLocker locker(&m_lock);
        if (m_generation != generation)
            return;
        m_retries.append(Retry{m_clock.monotonicSeconds() + retryDelay(attempt), generation,
                               interface, attempt, handlers});
    }
    // The timer belongs to the monitor's thread.
    QMetaObject::invokeMethod(this, &NettopMonitor::armRetryTimer, Qt::QueuedConnection);
}

void NettopMonitor::launchDueRetries()
{
    QList<Retry> due;
    {
        const QMutexLocker locker(&m_lock);
        const double now = m_clock.monotonicSeconds();
        for (auto retry = m_retries.begin(); retry != m_retries.end();) {
            if (retry->generation != m_generation) {
                retry = m_retries.erase(retry);
            } else if (retry->due <= now) {
                due.append(std::move(*retry));
                retry = m_retries.erase(retry);
            } else {
                ++retry;
            }
        }
    }
    for (const Retry &retry : std::as_const(due)) {
        m_queue->async([this, retry] {
            launch(retry.generation, retry.interface, retry.attempt, retry.handlers);
        });
    }
    armRetryTimer();
}

std::optional<double> NettopMonitor::secondsUntilNextRetry() const
{
    const QMutexLocker locker(&m_lock);
    std::optional<double> earliest;
    for (const Retry &retry : m_retries) {
        if (retry.generation == m_generation && (!earliest || retry.due < *earliest))
            earliest = retry.due;
    }
    if (!earliest)
        return std::nullopt;
    return std::max(0.0, *earliest - m_clock.monotonicSeconds());
}

bool NettopMonitor::isRunning() const
{
    const QMutexLocker locker(&m_lock);
    return m_task.has_value();
}

void NettopMonitor::drainQueue()
{
    // A queued launch queues its reading loop; the loop queues nothing further.
    m_queue->drain();
    m_queue->drain();
}

void NettopMonitor::armRetryTimer()
{
    const std::optional<double> wait = secondsUntilNextRetry();
    if (!wait) {
        m_retryTimer.stop();
        return;
    }
    m_retryTimer.start(std::chrono::milliseconds(qint64(std::ceil(*wait * 1000))));
}

bool NettopMonitor::isCurrent(const QUuid &generation) const
{
    const QMutexLocker locker(&m_lock);
    return m_generation == generation;
}

} // namespace zoradur
