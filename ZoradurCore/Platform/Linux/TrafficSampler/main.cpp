// Prints the per-process traffic table in the format of the tool the traffic sampler reads:
// a header line, then each process row "<name>.<pid>,..." followed by its socket rows, once
// per interval. Runs until its output is closed or the number of samples is reached.
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "SocketCounterClient.h"
#include "TrafficSampler.h"

#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

double monotonicSeconds(const timespec &time)
{
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// False once the reader has gone.
bool writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

void complain(const QString &text)
{
    std::fprintf(stderr, "zoradur-traffic-sampler: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto parsed = SamplerOptions::parse(arguments);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        complain(*error + u" (see --help)"_s);
        return 2;
    }
    const SamplerOptions options = std::get<SamplerOptions>(parsed);
    if (options.showsHelp) {
        std::fputs(SamplerOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // A closed output shows as a failed write, which ends the sampler.
    ::signal(SIGPIPE, SIG_IGN);
    // Every process with sockets is watched through a descriptor of its own, and reading the
    // descriptor tables needs some more: the soft limit of 1,024 is too low for a busy machine.
    if (rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // The filter's kernel counters where it offers them; else socket diagnostics, and the app
    // that keeps the table running is told why (it logs each distinct line of this stream
    // once). A single table is read with this stream mixed into it, and is told nothing.
    std::unique_ptr<SocketCounterClient> counters;
    if (!options.usesSocketDiagnostics) {
        counters = std::make_unique<SocketCounterClient>(options.counterService);
        if (const auto probe = counters->read(SocketTrafficMark{}); !probe) {
            if (options.samples != 1) {
                complain(u"counting TCP bytes from socket diagnostics, without UDP: "_s
                         + probe.message());
            }
            counters.reset();
        }
    }

    LinuxProcessTable processes;
    const LinuxInterfaceKinds kinds;
    TrafficSampler sampler(options, processes,
                           [&kinds](const QString &name) { return kinds.kind(name); },
                           counters.get());
    if (!sampler.unavailableReason().isEmpty()) {
        complain(sampler.unavailableReason());
        return 1;
    }

    timespec next{};
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    const auto step =
        timespec{time_t(options.interval), long(std::fmod(options.interval, 1.0) * 1e9)};
    for (int sample = 1;; ++sample) {
        const auto table = sampler.refresh(monotonicSeconds(next));
        if (const QString *error = std::get_if<QString>(&table)) {
            complain(*error);
            return 1;
        }
        if (!writeAll(std::get<QByteArray>(table)))
            return 0;
        if (options.samples != 0 && sample >= options.samples)
            return 0;
        // Absolute deadlines keep the cadence from drifting by the time each refresh takes.
        next.tv_sec += step.tv_sec;
        next.tv_nsec += step.tv_nsec;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) { }
    }
}
