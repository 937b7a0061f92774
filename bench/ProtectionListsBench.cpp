// Turning downloaded lists into the Protection index, for lists that together name a million
// hosts, beside dnsmasq loading the same hosts as "address=" lines (when it is installed).
//
// Both are measured the same way: a child process is started (this program again, running the
// update cycle's real index build over the stored copies, or dnsmasq checking its
// configuration), timed from its start until it has exited ready, and its peak resident size
// is taken from wait4. The ratios to dnsmasq come from the same run. In process, the same work
// is timed once more without the process around it, with the download check of each list.
#include "FilterModel/ProtectionIndex.h"
#include "Protection/ProtectionUpdater.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int totalHosts = 1'000'000;
constexpr qsizetype listCount = 2;
const char *const dnsmasq = "/usr/sbin/dnsmasq";
// The argument that makes this program the child that builds the index.
const char *const buildArgument = "--build-index";

// Names of 20 to 26 characters, about as long as the names on public lists.
QByteArray hostName(int n)
{
    return "ad" + QByteArray::number(n) + ".track" + QByteArray::number(n % 977) + ".net";
}

// Two lists in the shapes publishers use: a hosts file, and an adblock-style domain list with
// some plain names among the rules.
QList<QByteArray> makeLists()
{
    QByteArray hosts("# hosts\n127.0.0.1 localhost\n");
    QByteArray rules("! rules\n");
    for (int n = 0; n < totalHosts; ++n) {
        const QByteArray name = hostName(n);
        if (n % 5 < 3)
            hosts += "0.0.0.0 " + name + '\n';
        else if (n % 5 == 3)
            rules += "||" + name + "^\n";
        else
            rules += name + '\n';
    }
    return {hosts, rules};
}

QList<ProtectionList> benchLists()
{
    QList<ProtectionList> lists;
    for (qsizetype i = 0; i < listCount; ++i) {
        const QString id = u"list%1"_s.arg(i);
        const QUrl url(u"https://lists.example/"_s + id);
        lists.append({id, id, url, url, {}, ProtectionCategory::tracker,
                      ProtectionList::Group::trackers, 1});
    }
    return lists;
}

// The update cycle's build over the stored copies in the folder: read, check and hash every
// list, write "protection.index" and open it. The index's entry count, or -1.
qint64 buildIndexIn(const QString &folder)
{
    const ProtectionUpdater updater(folder, nullptr);
    const std::shared_ptr<const ProtectionIndex> index =
        updater.buildIndex(benchLists(), {}, Date::fromSecondsSince1970(1'800'000'000));
    return index ? index->count() : -1;
}

// The download check of each stored copy, then the build, as a cycle that downloaded both
// lists does.
qint64 validateAndBuildIn(const QString &folder)
{
    const ProtectionUpdater updater(folder, nullptr);
    for (const ProtectionList &list : benchLists()) {
        QFile file(updater.listFile(list.id));
        if (!file.open(QIODevice::ReadOnly) || !ProtectionUpdater::validate(file.readAll(), list, 0))
            return -1;
    }
    return buildIndexIn(folder);
}

struct ChildRun
{
    double milliseconds = 0;
    double peakMB = 0;
    bool succeeded = false;
};

// Starts the program, waits for it and answers how long it ran and its peak resident size.
ChildRun runChild(const char *program, const QList<QByteArray> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(STDERR_FILENO);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ChildRun run;
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

QTemporaryDir *folder = nullptr;
QByteArray self;

ChildRun runOurs()
{
    return runChild(self.constData(), {buildArgument, QFile::encodeName(folder->path())});
}

ChildRun runDnsmasq()
{
    return runChild(dnsmasq,
                    {"--test", "--conf-file=" + QFile::encodeName(folder->filePath(u"hosts.conf"_s))});
}

double indexMegabytes()
{
    return static_cast<double>(QFileInfo(folder->filePath(u"protection.index"_s)).size())
        / 1'048'576.0;
}

void prepare()
{
    const QList<QByteArray> lists = makeLists();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        QFile file(folder->filePath(u"list%1.txt"_s.arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(lists[i]);
    }
    QFile conf(folder->filePath(u"hosts.conf"_s));
    if (conf.open(QIODevice::WriteOnly)) {
        for (int n = 0; n < totalHosts; ++n)
            conf.write("address=/" + hostName(n) + "/0.0.0.0\n");
    }
}

// Time to ready and peak memory of the update cycle's index build in a process of its own.
void indexReadyInAChild(benchmark::State &state)
{
    ChildRun run;
    for (auto _ : state) {
        run = runOurs();
        if (!run.succeeded) {
            state.SkipWithError("the child did not build the index");
            return;
        }
        state.SetIterationTime(run.milliseconds / 1000.0);
    }
    state.counters["hosts"] = totalHosts;
    state.counters["peakMB"] = run.peakMB;
    state.counters["indexMB"] = indexMegabytes();
}
BENCHMARK(indexReadyInAChild)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// dnsmasq loading the same names, measured the same way, and ours against it run for run.
void dnsmasqAddressLines(benchmark::State &state)
{
    if (::access(dnsmasq, X_OK) != 0) {
        state.SkipWithError("dnsmasq is not installed");
        return;
    }
    double ours = 0;
    double theirs = 0;
    double oursPeak = 0;
    double theirsPeak = 0;
    for (auto _ : state) {
        const ChildRun peer = runDnsmasq();
        const ChildRun run = runOurs();
        if (!run.succeeded || !peer.succeeded) {
            state.SkipWithError("a child failed");
            return;
        }
        state.SetIterationTime(peer.milliseconds / 1000.0);
        ours += run.milliseconds;
        theirs += peer.milliseconds;
        oursPeak = std::max(oursPeak, run.peakMB);
        theirsPeak = std::max(theirsPeak, peer.peakMB);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hosts"] = totalHosts;
    state.counters["oursMs"] = ours / runs;
    state.counters["dnsmasqMs"] = theirs / runs;
    state.counters["timeVsDnsmasq"] = ours / theirs;
    state.counters["oursPeakMB"] = oursPeak;
    state.counters["dnsmasqPeakMB"] = theirsPeak;
    state.counters["peakVsDnsmasq"] = oursPeak / theirsPeak;
}
BENCHMARK(dnsmasqAddressLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The same work in this process, without starting one: each list's download check, then the
// build from the stored copies.
void validateAndBuild(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(validateAndBuildIn(folder->path()));
    state.counters["hosts"] = totalHosts;
}
BENCHMARK(validateAndBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], buildArgument) == 0)
        return buildIndexIn(QFile::decodeName(argv[2])) == totalHosts ? 0 : 1;

    QTemporaryDir inputs;
    folder = &inputs;
    self = QFile::encodeName(QFileInfo(u"/proc/self/exe"_s).symLinkTarget());
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
