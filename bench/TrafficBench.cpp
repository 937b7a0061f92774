// What the traffic table costs: reading one large sample in the app, one refresh of the Linux
// sampler with many sockets open, and the sampler's one-shot run beside the system's own
// socket listing doing the same dump.
#include "Models/ProxyRouting.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Traffic/NettopTableReader.h"
#include "TrafficSampler.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cerrno>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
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

// Loopback connections held open by a few child processes for the life of the benchmark.
class OpenSockets
{
public:
    static constexpr int processes = 4;
    static constexpr int connectionsPerProcess = 250; // two sockets each

    static OpenSockets &instance()
    {
        static OpenSockets sockets;
        return sockets;
    }

    ~OpenSockets()
    {
        for (const pid_t child : m_children) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    int sockets() const { return m_sockets; }

private:
    OpenSockets()
    {
        for (int i = 0; i < processes; ++i) {
            int ready[2];
            if (::pipe(ready) != 0)
                return;
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ready[0]);
                holdConnections(ready[1]);
            }
            ::close(ready[1]);
            int opened = 0;
            if (::read(ready[0], &opened, sizeof opened) == sizeof opened)
                m_sockets += opened;
            ::close(ready[0]);
            m_children.push_back(child);
        }
    }

    [[noreturn]] static void holdConnections(int ready)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(listener, connectionsPerProcess);
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        int opened = 0;
        static char payload[1000] = {};
        for (int i = 0; i < connectionsPerProcess; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(client, reinterpret_cast<sockaddr *>(&address), length) != 0)
                break;
            const int server = ::accept(listener, nullptr, nullptr);
            if (::send(client, payload, sizeof payload, 0) > 0)
                ::recv(server, payload, sizeof payload, MSG_WAITALL);
            opened += 2;
        }
        ::write(ready, &opened, sizeof opened);
        for (;;)
            ::pause();
    }

    std::vector<pid_t> m_children;
    int m_sockets = 0;
};

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One refresh of a sampler that has been running: the descriptor tables are known and only
// the counters, routes and the table text are redone.
void SamplerRefreshWithLoopbackSockets(benchmark::State &state)
{
    const int sockets = OpenSockets::instance().sockets();
    SamplerOptions options;
    options.scope = TrafficScope::external;
    options.includeLoopback = true;
    const LinuxProcessTable processes;
    const LinuxInterfaceKinds kinds;
    TrafficSampler sampler(options, processes,
                           [&kinds](const QString &name) { return kinds.kind(name); });
    if (!sampler.unavailableReason().isEmpty()) {
        state.SkipWithError("socket diagnostics are not available");
        return;
    }
    double now = monotonicSeconds();
    sampler.refresh(now);
    qsizetype tableBytes = 0;
    for (auto _ : state) {
        now += 1; // a refresh a second: the route cache expires every ten
        const auto table = sampler.refresh(now);
        if (const QByteArray *text = std::get_if<QByteArray>(&table))
            tableBytes = text->size();
    }
    state.counters["sockets_opened"] = sockets;
    state.counters["table_bytes"] = double(tableBytes);
}
BENCHMARK(SamplerRefreshWithLoopbackSockets)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Runs a program with its output discarded; returns the CPU seconds (user and system) it
// used, or a negative number when it could not run.
double childCpuSeconds(const std::vector<const char *> &argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> arguments;
    for (const char *argument : argv)
        arguments.push_back(const_cast<char *>(argument));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A whole process each time: start-up, the full descriptor-table scan, the dump and the
// text. The time reported is the child's CPU time.
void ChildRun(benchmark::State &state, const std::vector<const char *> &argv)
{
    const int sockets = OpenSockets::instance().sockets();
    for (auto _ : state) {
        const double cpu = childCpuSeconds(argv);
        if (cpu < 0) {
            state.SkipWithError("the program could not run");
            return;
        }
        state.SetIterationTime(cpu);
    }
    state.counters["sockets_opened"] = sockets;
}

void SamplerOnceAsProcess(benchmark::State &state)
{
    ChildRun(state,
             {ZORADUR_TRAFFIC_SAMPLER, "--samples", "1", "--columns", "bytes_in,bytes_out",
              "--include-loopback"});
}
BENCHMARK(SamplerOnceAsProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void SocketStatisticsTinp(benchmark::State &state)
{
    ChildRun(state, {"ss", "-tinp"});
}
BENCHMARK(SocketStatisticsTinp)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
