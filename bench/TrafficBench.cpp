// What the traffic table costs: reading one large sample in the app, one refresh of the Linux
// sampler with many sockets open, and the sampler's one-shot run beside the system's own
// socket listing doing the same dump; then the same on a busy machine of 300 processes, where
// the sampler's steady refresh is measured beside `ss -tinp` in one run. As root, the
// sampler's tick over the filter's kernel counters (the filter's answer included) is measured
// beside its tick over socket diagnostics and beside `nethogs -t` watching the same sockets,
// and what the kernel counters cost a bulk transfer over loopback.
#include "FilterModel/SocketCounters.h"
#include "Ipc/FilterSigning.h"
#include "Ipc/SocketFolder.h"
#include "Models/ProxyRouting.h"
#include "Platform/Clock.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "SocketCounterClient.h"
#include "Traffic/NettopTableReader.h"
#include "TrafficSampler.h"
#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterEventServer.h"
#include "ZoradurFilter/FilterEventService.h"
#include "ZoradurFilter/SocketCounters/KernelSocketCounters.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

using namespace zoradur;

namespace {

class PrefixKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        if (name.startsWith(QLatin1StringView("lo")))
            return InterfaceKind::loopback;
        if (name.startsWith(QLatin1StringView("utun")))
            return InterfaceKind::tunnel;
        return InterfaceKind::wired;
    }
};

// A sample of a busy machine: 1,000 processes with two sockets each.
QByteArray largeSample()
{
    const QByteArray header = ",interface,bytes_in,bytes_out,\n";
    QByteArray table = header;
    for (int pid = 100; pid < 1100; ++pid) {
        const QByteArray number = QByteArray::number(pid);
        table += "com.example.Helper." + number + ",," + number + "12345," + number + "678,\n";
        table += "tcp4 192.168.1.20:" + number + "<->17.253.144." + QByteArray::number(pid % 250)
            + ":443,en0,9876543," + number + "5,\n";
        table += "tcp6 2001:db8::5." + number + "<->2606:4700::6810:84e5.443,en0,12345," + number
            + ",\n";
    }
    return table + header;
}

void ParseSampleOf1000Processes(benchmark::State &state)
{
    const QByteArray sample = largeSample();
    const ProxyRouting proxies;
    const PrefixKinds kinds;
    qsizetype processes = 0;
    for (auto _ : state) {
        NettopTableReader reader(proxies, kinds);
        reader.append(sample, [&](QList<ProcessTraffic> rows) { processes = rows.size(); });
        benchmark::DoNotOptimize(processes);
    }
    state.counters["processes"] = double(processes);
    state.SetBytesProcessed(state.iterations() * sample.size());
}
BENCHMARK(ParseSampleOf1000Processes)->Unit(benchmark::kMicrosecond);

// Loopback TCP connections (both ends) spread over child processes that hold them and wait.
// The children die with the benchmark (a parent-death signal), and on their own after a while
// should it hang, so a failed run leaves none behind.
class SocketHolders
{
public:
    static constexpr unsigned childLifeSeconds = 1800;

    // The holders of this shape; the previous ones of another shape are stopped first, so a
    // benchmark sees only its own sockets. Anew, the holders are started again even when of
    // the same shape: their sockets are new.
    static SocketHolders &of(int processes, int connections, bool anew = false)
    {
        static std::unique_ptr<SocketHolders> current;
        if (!current || anew || current->m_processes != processes
            || current->m_connections != connections) {
            current.reset();
            current.reset(new SocketHolders(processes, connections));
        }
        return *current;
    }

    SocketHolders(const SocketHolders &) = delete;
    SocketHolders &operator=(const SocketHolders &) = delete;
    ~SocketHolders() { stop(); }

    // Empty once every child holds its sockets, else what went wrong.
    const char *error() const { return m_error; }
    // Has every tenth holder exchange a little on each of its connections, as on a desktop
    // where a few apps are busy, and waits a moment for them to.
    void poke() const
    {
        for (size_t i = 0; i < m_children.size(); i += 10)
            ::kill(m_children[i], SIGUSR1);
        ::usleep(10'000);
    }
    int sockets() const { return m_sockets; }

private:
    SocketHolders(int processes, int connections)
        : m_processes(processes)
        , m_connections(connections)
    {
        // The sampler watches each process through a descriptor of its own.
        if (rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        const pid_t parent = ::getpid();
        for (int i = 0; i < processes && !m_error; ++i) {
            const int share = connections / processes + (i < connections % processes ? 1 : 0);
            int ready[2];
            if (::pipe2(ready, O_CLOEXEC) != 0) {
                m_error = "no pipe for a child";
                break;
            }
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ready[0]);
                holdConnections(parent, share, ready[1]);
            }
            ::close(ready[1]);
            if (child < 0) {
                ::close(ready[0]);
                m_error = "could not start a child";
                break;
            }
            m_children.push_back(child);
            pollfd waiting{ready[0], POLLIN, 0};
            int opened = 0;
            if (::poll(&waiting, 1, 10'000) != 1
                || ::read(ready[0], &opened, sizeof opened) != sizeof opened
                || opened != 2 * share) {
                m_error = "a child could not open its connections";
            }
            m_sockets += opened;
            ::close(ready[0]);
        }
        if (m_error)
            stop();
    }

    void stop()
    {
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_children) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        }
        m_children.clear();
    }

    [[noreturn]] static void holdConnections(pid_t parent, int connectionCount, int ready)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        ::alarm(childLifeSeconds);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(listener, connectionCount) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::_exit(1);
        }
        // Poked by the benchmark, a holder exchanges a little on each connection.
        sigset_t poke;
        sigemptyset(&poke);
        sigaddset(&poke, SIGUSR1);
        ::sigprocmask(SIG_BLOCK, &poke, nullptr);
        int opened = 0;
        static char payload[1000] = {};
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < connectionCount; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM, 0);
            if (client < 0
                || ::connect(client, reinterpret_cast<sockaddr *>(&address), length) != 0)
                break;
            const int server = ::accept(listener, nullptr, nullptr);
            if (server < 0)
                break;
            // Closed by a reset when the holder is killed: no TIME_WAIT leftovers for the
            // next benchmark to list.
            const linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            ::setsockopt(server, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            // Some traffic, so the counters are not all zero.
            if (::send(client, payload, sizeof payload, 0) > 0)
                ::recv(server, payload, sizeof payload, MSG_WAITALL);
            pairs.emplace_back(client, server);
            opened += 2;
        }
        // A listener carries no traffic and is not what is measured.
        ::close(listener);
        if (::write(ready, &opened, sizeof opened) != sizeof opened)
            ::_exit(1);
        for (;;) {
            int signal = 0;
            if (::sigwait(&poke, &signal) != 0)
                continue;
            for (const auto &[client, server] : pairs) {
                if (::send(client, payload, 100, 0) > 0)
                    ::recv(server, payload, 100, MSG_WAITALL);
            }
        }
    }

    int m_processes = 0;
    int m_connections = 0;
    std::vector<pid_t> m_children;
    int m_sockets = 0;
    const char *m_error = nullptr;
};

// A few processes with many sockets each.
SocketHolders &fewProcesses()
{
    return SocketHolders::of(4, 1000);
}

// A busy desktop: about 2,000 sockets over 300 processes.
SocketHolders &busyMachine()
{
    return SocketHolders::of(300, 1000);
}

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A sampler over the machine's own process table and interfaces that also counts loopback,
// where the benchmarks' sockets are.
struct LoopbackSampler
{
    static SamplerOptions options()
    {
        SamplerOptions options;
        options.scope = TrafficScope::external;
        options.includeLoopback = true;
        return options;
    }

    const LinuxProcessTable processes;
    const LinuxInterfaceKinds kinds;
    TrafficSampler sampler{options(), processes,
                           [this](const QString &name) { return kinds.kind(name); }};
};

// One refresh of a sampler that has been running: the descriptor tables are known and only
// the counters, routes and the table text are redone.
void SamplerRefreshWithLoopbackSockets(benchmark::State &state)
{
    const SocketHolders &holders = fewProcesses();
    if (holders.error()) {
        state.SkipWithError(holders.error());
        return;
    }
    LoopbackSampler running;
    if (!running.sampler.unavailableReason().isEmpty()) {
        state.SkipWithError("socket diagnostics are not available");
        return;
    }
    TrafficSampler &sampler = running.sampler;
    double now = monotonicSeconds();
    sampler.refresh(now);
    qsizetype tableBytes = 0;
    for (auto _ : state) {
        now += 1; // a refresh a second: the route cache expires every ten
        const auto table = sampler.refresh(now);
        if (const QByteArray *text = std::get_if<QByteArray>(&table))
            tableBytes = text->size();
    }
    state.counters["sockets_opened"] = holders.sockets();
    state.counters["table_bytes"] = double(tableBytes);
}
BENCHMARK(SamplerRefreshWithLoopbackSockets)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// What a program run cost: its CPU seconds (user and system) and its wall-clock seconds.
struct ChildCost
{
    double cpu = -1; // negative when it could not run
    double wall = 0;
};

// Runs a program with its output discarded.
ChildCost runChild(const std::vector<const char *> &argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> arguments;
    for (const char *argument : argv)
        arguments.push_back(const_cast<char *>(argument));
    arguments.push_back(nullptr);
    const double started = monotonicSeconds();
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        return {};
    }
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), monotonicSeconds() - started};
}

// A whole process each time: start-up, the full descriptor-table scan, the dump and the
// text. The time reported is the child's CPU time.
void ChildRun(benchmark::State &state, const std::vector<const char *> &argv, int sockets)
{
    double wall = 0;
    for (auto _ : state) {
        const ChildCost cost = runChild(argv);
        if (cost.cpu < 0) {
            state.SkipWithError("the program could not run");
            return;
        }
        state.SetIterationTime(cost.cpu);
        wall += cost.wall;
    }
    state.counters["sockets_opened"] = sockets;
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
}

const std::vector<const char *> samplerOnce{
    ZORADUR_TRAFFIC_SAMPLER, "--samples",         "1", "--columns",
    "bytes_in,bytes_out",    "--include-loopback"};
const std::vector<const char *> socketStatistics{"ss", "-tinp"};

void SamplerOnceAsProcess(benchmark::State &state)
{
    const SocketHolders &holders = fewProcesses();
    if (holders.error()) {
        state.SkipWithError(holders.error());
        return;
    }
    ChildRun(state, samplerOnce, holders.sockets());
}
BENCHMARK(SamplerOnceAsProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void SocketStatisticsTinp(benchmark::State &state)
{
    const SocketHolders &holders = fewProcesses();
    if (holders.error()) {
        state.SkipWithError(holders.error());
        return;
    }
    ChildRun(state, socketStatistics, holders.sockets());
}
BENCHMARK(SocketStatisticsTinp)->UseManualTime()->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The sampler's steady cost on the busy machine, side by side with `ss -tinp` listing the
// same sockets (with their processes and TCP counters): each iteration is one refresh of a
// sampler that has been running, timed by this process's CPU clock, then one run of `ss`,
// timed by its own CPU use (and wall clock). ss_cpu_per_refresh is how many refreshes one
// listing by `ss` costs; quiet_refresh_ms the mean of the refreshes that looked for no owner.
void BusyMachineRefreshBesideSocketStatistics(benchmark::State &state)
{
    const SocketHolders &machine = busyMachine();
    if (machine.error()) {
        state.SkipWithError(machine.error());
        return;
    }
    LoopbackSampler running;
    if (!running.sampler.unavailableReason().isEmpty()) {
        state.SkipWithError("socket diagnostics are not available");
        return;
    }
    TrafficSampler &sampler = running.sampler;
    double now = monotonicSeconds();
    sampler.refresh(now);
    double samplerCpu = 0;
    // Refreshes that read no descriptor table: sockets opened elsewhere on a shared machine
    // send some refreshes looking for their owners.
    double quietCpu = 0;
    int quietRefreshes = 0;
    double ssCpu = 0;
    double ssWall = 0;
    qsizetype tableBytes = 0;
    int scanned = 0;
    for (auto _ : state) {
        now += 1; // a refresh a second: the route cache expires every ten
        const double before = processCpuSeconds();
        const auto table = sampler.refresh(now);
        const double cpu = processCpuSeconds() - before;
        if (const QByteArray *text = std::get_if<QByteArray>(&table))
            tableBytes = text->size();
        scanned += sampler.lastScanCount();
        if (sampler.lastScanCount() == 0) {
            quietCpu += cpu;
            ++quietRefreshes;
        }
        const ChildCost listing = runChild(socketStatistics);
        if (listing.cpu < 0) {
            state.SkipWithError("ss -tinp could not run");
            return;
        }
        state.SetIterationTime(cpu);
        samplerCpu += cpu;
        ssCpu += listing.cpu;
        ssWall += listing.wall;
    }
    state.counters["sockets_opened"] = machine.sockets();
    state.counters["table_bytes"] = double(tableBytes);
    state.counters["tables_rescanned"] =
        benchmark::Counter(scanned, benchmark::Counter::kAvgIterations);
    state.counters["ss_cpu_ms"] =
        benchmark::Counter(ssCpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ss_wall_ms"] =
        benchmark::Counter(ssWall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ss_cpu_per_refresh"] = samplerCpu > 0 ? ssCpu / samplerCpu : 0;
    state.counters["quiet_refresh_ms"] = quietRefreshes > 0 ? quietCpu * 1e3 / quietRefreshes : 0;
    state.counters["quiet_refreshes"] =
        benchmark::Counter(quietRefreshes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BusyMachineRefreshBesideSocketStatistics)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BusyMachineSamplerOnceAsProcess(benchmark::State &state)
{
    const SocketHolders &machine = busyMachine();
    if (machine.error()) {
        state.SkipWithError(machine.error());
        return;
    }
    ChildRun(state, samplerOnce, machine.sockets());
}
BENCHMARK(BusyMachineSamplerOnceAsProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// The filter's kernel counters and its service answering for them, on a thread of their own
// as in the filter, on a socket in a folder of this run. Root only.
class CounterService
{
public:
    // The counters loaded, or none with the reason.
    static CounterService *running(std::string &whyNot)
    {
        static std::unique_ptr<CounterService> service;
        static std::string failure;
        if (!service && failure.empty()) {
            auto starting = std::unique_ptr<CounterService>(new CounterService);
            failure = starting->m_failure;
            if (failure.empty())
                service = std::move(starting);
        }
        whyNot = failure;
        return service.get();
    }

    ~CounterService()
    {
        m_thread->quit();
        m_thread->wait();
    }

    // Unloads the counters, or loads them again; the service answers with the loaded ones.
    void setLoaded(bool loaded)
    {
        const std::lock_guard guard(m_lock);
        if (loaded == (m_counters != nullptr))
            return;
        if (loaded)
            m_counters = loadKernelSocketCounters(m_clock);
        else
            m_counters.reset();
    }

    const QString &folder() const { return m_runtime; }

private:
    // Hands the service whatever counters are loaded at the time of a read.
    class Current final : public SocketCounters
    {
    public:
        explicit Current(CounterService &owner)
            : m_owner(owner)
        { }
        QString unavailableReason() const override { return {}; }
        Result<SocketTrafficChanges> read(SocketTrafficMark since) override
        {
            const std::lock_guard guard(m_owner.m_lock);
            if (!m_owner.m_counters)
                return Error{QStringLiteral("unloaded")};
            return m_owner.m_counters->read(since);
        }

    private:
        CounterService &m_owner;
    };

    CounterService()
    {
        m_counters = loadKernelSocketCounters(m_clock);
        if (const QString reason = m_counters->unavailableReason(); !reason.isEmpty()) {
            m_failure = reason.toStdString();
            return;
        }
        m_runtime = m_folder.filePath(QStringLiteral("run"));
        const QString state = m_folder.filePath(QStringLiteral("state"));
        if (!SocketFolder::prepare(m_runtime, SocketFolder::Access::Shared)
            || !SocketFolder::prepare(state, SocketFolder::Access::Private)) {
            m_failure = "no folder for the service";
            return;
        }
        std::binary_semaphore ready(0);
        m_thread.reset(QThread::create([this, state, &ready] {
            SystemClock clock;
            FilterEventServer events(clock, false);
            FilterConfigurationStore configuration(state);
            Current counters(*this);
            FilterEventService service(
                events, configuration, counters, clock,
                PeerRequirement::installedProgram(
                    {QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))}));
            const bool listening =
                service.listen(SocketFolder::socketPath(
                                   m_runtime, QString::fromUtf16(FilterSigning::filterIdentifier)),
                               SocketFolder::Access::Shared)
                    .ok();
            if (!listening)
                m_failure = "the service cannot listen";
            ready.release();
            if (listening) {
                QEventLoop loop;
                loop.exec();
            }
        }));
        m_thread->start();
        ready.acquire();
    }

    SystemClock m_clock;
    std::mutex m_lock;
    std::unique_ptr<SocketCounters> m_counters;
    QTemporaryDir m_folder;
    QString m_runtime;
    std::unique_ptr<QThread> m_thread;
    std::string m_failure;
};

// What `nethogs -t` costs a refresh at the steady pace, watching loopback (where the rig's
// sockets are; -a lets it) for TCP and UDP: the CPU of a run of twelve refreshes less that of a run of two,
// over the ten between. Negative when nethogs cannot run.
double nethogsCpuPerRefresh()
{
    const ChildCost twelve = runChild({"nethogs", "-t", "-a", "-C", "-d", "1", "-c", "12", "lo"});
    const ChildCost two = runChild({"nethogs", "-t", "-a", "-C", "-d", "1", "-c", "2", "lo"});
    if (twelve.cpu < 0 || two.cpu < 0)
        return -1;
    return (twelve.cpu - two.cpu) / 10;
}

// One tick of the sampler on the busy machine counting from the filter's kernel counters,
// timed by this process's CPU clock, which takes in the filter's side of the call (the
// counters read, the answer made and sent) as well as the sampler's; beside it, in the same
// iteration, one tick of the sampler counting from socket diagnostics; and, once per run,
// `nethogs -t` over the same sockets. The holders start after the counters are loaded, so
// that the counters know their sockets' makers, as they do on a machine where the filter
// starts at boot. With the argument 1, the connections of a tenth of the processes move bytes
// before each tick (the kernel counters then have those sockets' changes to pass on); with 0
// all are quiet.
void BusyMachineTickOnKernelCountersBesideSocketDiagnosticsAndNethogs(benchmark::State &state)
{
    std::string whyNot;
    CounterService *service = CounterService::running(whyNot);
    if (!service) {
        state.SkipWithError(("the kernel counters cannot load: " + whyNot).c_str());
        return;
    }
    service->setLoaded(true);
    // Once per run: the benchmark is called more than once while it finds its count.
    static bool renewed = false;
    const SocketHolders &machine = SocketHolders::of(300, 1000, !renewed);
    renewed = true;
    if (machine.error()) {
        state.SkipWithError(machine.error());
        return;
    }
    SocketCounterClient counters(service->folder());
    const LinuxProcessTable processes;
    const LinuxInterfaceKinds kinds;
    const auto kindOf = [&kinds](const QString &name) { return kinds.kind(name); };
    TrafficSampler kernel(LoopbackSampler::options(), processes, kindOf, &counters);
    TrafficSampler diagnostics(LoopbackSampler::options(), processes, kindOf);
    double now = monotonicSeconds();
    for (TrafficSampler *sampler : {&kernel, &diagnostics}) {
        if (const auto first = sampler->refresh(now); std::holds_alternative<QString>(first)) {
            state.SkipWithError(std::get<QString>(first).toStdString().c_str());
            return;
        }
    }
    double kernelCpu = 0;
    double diagnosticsCpu = 0;
    qsizetype kernelTable = 0;
    qsizetype diagnosticsTable = 0;
    const bool active = state.range(0) != 0;
    for (auto _ : state) {
        if (active) {
            state.PauseTiming();
            machine.poke();
            state.ResumeTiming();
        }
        now += 1;
        double before = processCpuSeconds();
        const auto counted = kernel.refresh(now);
        const double tick = processCpuSeconds() - before;
        before = processCpuSeconds();
        const auto listed = diagnostics.refresh(now);
        diagnosticsCpu += processCpuSeconds() - before;
        kernelCpu += tick;
        state.SetIterationTime(tick);
        if (const QByteArray *text = std::get_if<QByteArray>(&counted))
            kernelTable = text->size();
        if (const QByteArray *text = std::get_if<QByteArray>(&listed))
            diagnosticsTable = text->size();
    }
    // What nethogs costs watching quiet sockets, once.
    const double nethogs = active ? -1 : nethogsCpuPerRefresh();
    state.counters["sockets_opened"] = machine.sockets();
    state.counters["kernel_table_bytes"] = double(kernelTable);
    state.counters["diagnostics_table_bytes"] = double(diagnosticsTable);
    state.counters["kernel_cpu_ms"] =
        benchmark::Counter(kernelCpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["diagnostics_cpu_ms"] =
        benchmark::Counter(diagnosticsCpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["nethogs_cpu_ms"] = nethogs >= 0 ? nethogs * 1e3 : -1;
}
BENCHMARK(BusyMachineTickOnKernelCountersBesideSocketDiagnosticsAndNethogs)
    ->ArgName("tenth_busy")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// What moving bytes cost: the seconds it took and the CPU seconds of this process (both ends,
// and the kernel's work for them, the counters' programs included).
struct TransferCost
{
    double seconds = -1; // negative on failure
    double cpu = 0;
};

// Moves `bytes` over loopback: over a TCP connection in 128 KiB writes, or in UDP datagrams
// of 1,200 bytes (a QUIC connection's size) sent to a socket that reads them as they come.
TransferCost loopbackTransfer(quint64 bytes, int type)
{
    const int receiver = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int buffer = 8 << 20;
    ::setsockopt(receiver, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
    if (::bind(receiver, reinterpret_cast<sockaddr *>(&address), length) != 0
        || (type == SOCK_STREAM && ::listen(receiver, 1) != 0)
        || ::getsockname(receiver, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(receiver);
        return {};
    }
    const int sender = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (::connect(sender, reinterpret_cast<sockaddr *>(&address), length) != 0) {
        ::close(sender);
        ::close(receiver);
        return {};
    }
    const int reading = type == SOCK_STREAM ? ::accept4(receiver, nullptr, nullptr, SOCK_CLOEXEC)
                                            : receiver;
    const size_t piece = type == SOCK_STREAM ? 1 << 17 : 1200;
    std::atomic<bool> failed = false;
    std::atomic<bool> sent = false;
    const double started = monotonicSeconds();
    const double startedCpu = processCpuSeconds();
    std::thread reader([&] {
        std::vector<char> into(1 << 17);
        for (quint64 got = 0; got < bytes;) {
            // A datagram lost to a full buffer ends the reading once the sender is done.
            pollfd ready{reading, POLLIN, 0};
            if (::poll(&ready, 1, sent ? 100 : 1000) <= 0) {
                if (type == SOCK_DGRAM && sent)
                    return;
                failed = true;
                return;
            }
            const ssize_t count = ::recv(reading, into.data(), into.size(), 0);
            if (count <= 0) {
                failed = true;
                return;
            }
            got += quint64(count);
        }
    });
    const std::vector<char> out(piece, 'b');
    for (quint64 done = 0; done < bytes && !failed;) {
        const ssize_t count =
            ::send(sender, out.data(), size_t(std::min<quint64>(piece, bytes - done)), 0);
        if (count < 0 && (errno == ENOBUFS || errno == EAGAIN))
            continue;
        if (count <= 0) {
            failed = true;
            break;
        }
        done += quint64(count);
    }
    sent = true;
    reader.join();
    const TransferCost cost{monotonicSeconds() - started, processCpuSeconds() - startedCpu};
    ::close(sender);
    if (reading != receiver)
        ::close(reading);
    ::close(receiver);
    return failed ? TransferCost{} : cost;
}

// A loopback bulk transfer without the kernel counters and with them, turn and turn about,
// four times each in every iteration so that both see the same machine. Each side's best turn
// gives its throughput, the least disturbed by the rest of the machine. What the counters cost
// is the median over the pairs of turns of one turn with them against the one just before
// without: on a busy machine a single pair can be off by a fifth either way as other work
// comes and goes, the middle pair much less. It is given for the transfer's time and for its
// CPU time. The time reported is the transfers' with the counters. Over TCP with the argument
// 0, over UDP in QUIC-sized datagrams with 1 (each datagram passes the counters, where TCP's
// offloaded segments pass them 64 KiB at a time).
void LoopbackBulkTransferWithAndWithoutKernelCounters(benchmark::State &state)
{
    std::string whyNot;
    CounterService *service = CounterService::running(whyNot);
    if (!service) {
        state.SkipWithError(("the kernel counters cannot load: " + whyNot).c_str());
        return;
    }
    const int type = state.range(0) == 0 ? SOCK_STREAM : SOCK_DGRAM;
    const quint64 bytes = type == SOCK_STREAM ? quint64(1) << 28 : quint64(1) << 26;
    double bestWithout = 1e9;
    double bestWith = 1e9;
    std::vector<double> timeRatios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        double with = 0;
        for (int turn = 0; turn < 4; ++turn) {
            service->setLoaded(false);
            const TransferCost plain = loopbackTransfer(bytes, type);
            service->setLoaded(true);
            const TransferCost counted = loopbackTransfer(bytes, type);
            if (plain.seconds < 0 || counted.seconds < 0) {
                state.SkipWithError("the transfer failed");
                return;
            }
            bestWithout = std::min(bestWithout, plain.seconds);
            bestWith = std::min(bestWith, counted.seconds);
            timeRatios.push_back(counted.seconds / plain.seconds);
            cpuRatios.push_back(counted.cpu / plain.cpu);
            with += counted.seconds;
        }
        state.SetIterationTime(with);
    }
    state.counters["without_gbit_s"] = double(bytes) * 8 / bestWithout / 1e9;
    state.counters["with_gbit_s"] = double(bytes) * 8 / bestWith / 1e9;
    const auto medianCostPercent = [](std::vector<double> &ratios) {
        if (ratios.empty())
            return 0.0;
        const auto middle = ratios.begin() + std::ptrdiff_t(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        return (*middle - 1) * 100;
    };
    state.counters["cost_percent"] = medianCostPercent(timeRatios);
    state.counters["cpu_cost_percent"] = medianCostPercent(cpuRatios);
}
BENCHMARK(LoopbackBulkTransferWithAndWithoutKernelCounters)
    ->ArgName("datagrams")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    // The filter's service in the kernel-counter benchmarks runs an event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
