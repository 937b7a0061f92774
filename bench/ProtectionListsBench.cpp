// Turning downloaded lists into the Protection index: reading and checking the lists and
// building the index for lists that together name a million hosts, beside dnsmasq loading the
// same hosts as "address=" lines (when it is installed). Peak memory is measured before the
// timed runs, each in a child forked from the still small process, so that each figure is the
// work's own peak resident size over a common baseline ("baselineMB").
#include "FilterModel/ProtectionIndex.h"
#include "Protection/ProtectionUpdater.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int totalHosts = 1'000'000;
const char *const dnsmasq = "/usr/sbin/dnsmasq";

// Names of 20 to 26 characters, about as long as the names on public lists.
QString hostName(int n)
{
    return u"ad%1.track%2.net"_s.arg(n).arg(n % 977);
}

// Two lists in the shapes publishers use: a hosts file, and an adblock-style domain list with
// some plain names among the rules.
QList<QByteArray> makeLists()
{
    QByteArray hosts("# hosts\n127.0.0.1 localhost\n");
    QByteArray rules("! rules\n");
    for (int n = 0; n < totalHosts; ++n) {
        const QByteArray name = hostName(n).toLatin1();
        if (n % 5 < 3)
            hosts += "0.0.0.0 " + name + '\n';
        else if (n % 5 == 3)
            rules += "||" + name + "^\n";
        else
            rules += name + '\n';
    }
    return {hosts, rules};
}

ProtectionList listNamed(const QString &id)
{
    const QUrl url(u"https://lists.example/"_s + id);
    return {id, id, url, url, {}, ProtectionCategory::tracker, ProtectionList::Group::trackers, 1};
}

QString listPath(qsizetype i);
constexpr qsizetype listCount = 2;

// Read and validate each list, then build, as the update cycle does: a list's bytes are let go
// once it has been read, so only the names stay for the build.
qint64 buildFromFiles()
{
    QList<ProtectionIndex::List> built;
    for (qsizetype i = 0; i < listCount; ++i) {
        const ProtectionList list = listNamed(u"list%1"_s.arg(i));
        QFile file(listPath(i));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        Result<BlocklistParser::Parsed> parsed =
            ProtectionUpdater::validate(file.readAll(), list, 0);
        if (!parsed)
            return -1;
        ProtectionIndex::Slot slot{
            static_cast<quint8>(i + 1), list.id,     list.name, list.category,
            parsed->entries(),          std::nullopt};
        QStringList entries = std::move(parsed->domains);
        entries += parsed->addresses;
        built.append({std::move(slot), std::move(entries)});
    }
    const QByteArray image = ProtectionIndex::build(built, Date::fromSecondsSince1970(0));
    return image.size();
}

// Runs the work in a child and answers its peak resident size in megabytes.
template<typename Work>
double childPeakMegabytes(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ownPeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Peaks
{
    double baseline = 0;
    double build = 0;
    double dnsmasq = 0;
};
Peaks peaks;
QTemporaryDir *folder = nullptr;

QString listPath(qsizetype i)
{
    return folder->filePath(u"list%1.txt"_s.arg(i));
}

QString dnsmasqConfiguration()
{
    return folder->filePath(u"hosts.conf"_s);
}

void runDnsmasq()
{
    const QByteArray confArgument = "--conf-file=" + dnsmasqConfiguration().toLocal8Bit();
    ::close(STDERR_FILENO);
    ::execl(dnsmasq, dnsmasq, "--test", confArgument.constData(), static_cast<char *>(nullptr));
}

// The inputs are written by a child, so that this process stays at its baseline until the
// peaks are taken.
void prepare()
{
    childPeakMegabytes([] {
        const QList<QByteArray> lists = makeLists();
        for (qsizetype i = 0; i < lists.size(); ++i) {
            QFile file(listPath(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(lists[i]);
        }
        QFile conf(dnsmasqConfiguration());
        if (conf.open(QIODevice::WriteOnly)) {
            for (int n = 0; n < totalHosts; ++n)
                conf.write("address=/" + hostName(n).toLatin1() + "/0.0.0.0\n");
        }
    });
    peaks.baseline = ownPeakMegabytes();
    peaks.build = childPeakMegabytes([] { (void)buildFromFiles(); });
    if (::access(dnsmasq, X_OK) == 0)
        peaks.dnsmasq = childPeakMegabytes(runDnsmasq);
}

void parseValidateBuild(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildFromFiles());
    state.counters["hosts"] = totalHosts;
    state.counters["peakMB"] = peaks.build;
    state.counters["baselineMB"] = peaks.baseline;
}
BENCHMARK(parseValidateBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void dnsmasqAddressLines(benchmark::State &state)
{
    if (::access(dnsmasq, X_OK) != 0) {
        state.SkipWithError("dnsmasq is not installed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        childPeakMegabytes(runDnsmasq);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["hosts"] = totalHosts;
    state.counters["peakMB"] = peaks.dnsmasq;
    state.counters["baselineMB"] = peaks.baseline;
}
BENCHMARK(dnsmasqAddressLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir inputs;
    folder = &inputs;
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
