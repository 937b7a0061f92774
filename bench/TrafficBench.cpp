// What the traffic table costs: reading one large sample in the app, one refresh of the Linux
// sampler with many sockets open, and the sampler's one-shot run beside the system's own
// socket listing doing the same dump; then the same on a busy machine of 300 processes, where
// the sampler's steady refresh is measured beside `ss -tinp` in one run.
#include "Models/ProxyRouting.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Traffic/NettopTableReader.h"
#include "TrafficSampler.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cerrno>
#include <memory>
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
    // benchmark sees only its own sockets.
    static SocketHolders &of(int processes, int connections)
    {
        static std::unique_ptr<SocketHolders> current;
        if (!current || current->m_processes != processes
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
        int opened = 0;
        static char payload[1000] = {};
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
            opened += 2;
        }
        // A listener carries no traffic and is not what is measured.
        ::close(listener);
        if (::write(ready, &opened, sizeof opened) != sizeof opened)
            ::_exit(1);
        for (;;)
            ::pause();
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

} // namespace

BENCHMARK_MAIN();
