// The Protection index on the filter's flow path: the app builds it from a million listed
// names in well under a second, the filter opens a large one without reading its entries, and
// a lookup of a host and its parent domains costs a few hundred nanoseconds at most. Beside
// it, the same lookups in a plain std::unordered_set<std::string> of the same names, with the
// heap that set takes.
#include "AllocationCount.h"

#include "FilterModel/ProtectionIndex.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <unordered_set>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype million = 1'000'000;

// Names shaped like a threat or tracker list's: two to four labels, spread over many
// registrable domains.
QStringList listedNames(qsizetype count)
{
    static const QStringList words{u"ads"_s, u"cdn"_s, u"track"_s, u"pixel"_s, u"login"_s,
                                   u"secure"_s, u"update"_s, u"mail"_s};
    QStringList names;
    names.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString domain = u"site%1.%2"_s.arg(i / 3).arg(i % 5 == 0 ? u"net"_s : u"com"_s);
        switch (i % 3) {
        case 0:
            names.append(domain);
            break;
        case 1:
            names.append(words.at(i % words.size()) + u'.' + domain);
            break;
        default:
            names.append(u"%1%2.%3.%4"_s.arg(words.at(i % words.size())).arg(i)
                             .arg(words.at((i / 7) % words.size()), domain));
        }
    }
    return names;
}

ProtectionIndex::Slot list(quint8 number, ProtectionCategory category, qint64 entries)
{
    ProtectionIndex::Slot slot;
    slot.slot = number;
    slot.id = u"list-"_s + QString::number(number);
    slot.name = u"List "_s + QString::number(number);
    slot.category = category;
    slot.entries = entries;
    return slot;
}

// A million names over a threat, a tracker and a subscribed list.
QList<ProtectionIndex::List> millionNameLists(qsizetype count = million)
{
    const QStringList names = listedNames(count);
    const qsizetype third = names.size() / 3;
    return {
        {list(0, ProtectionCategory::malware, third), names.mid(0, third)},
        {list(1, ProtectionCategory::tracker, third), names.mid(third, third)},
        {list(2, ProtectionCategory::blocklist, names.size() - 2 * third), names.mid(2 * third)},
    };
}

const QByteArray &millionNameImage()
{
    static const QByteArray image =
        ProtectionIndex::build(millionNameLists(), Date::fromSecondsSince1970(1'800'000'000));
    return image;
}

const ProtectionIndex &millionNameIndex()
{
    static const auto index = ProtectionIndex::fromData(millionNameImage());
    return *index;
}

void buildFromAMillionNames(benchmark::State &state)
{
    const QList<ProtectionIndex::List> lists = millionNameLists();
    for (auto _ : state) {
        QByteArray image = ProtectionIndex::build(lists, Date::fromSecondsSince1970(0));
        benchmark::DoNotOptimize(image);
    }
    state.counters["entries"] = double(million);
}

// An index file of 16 MB: mapped and its header and meta checked, its entries left alone.
void open16MegabyteFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"protection.index"_s);
    {
        const QByteArray image = ProtectionIndex::build(millionNameLists(2'097'000),
                                                        Date::fromSecondsSince1970(0));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
            state.SkipWithError("cannot write the index file");
            return;
        }
        state.counters["bytes"] = double(image.size());
    }
    for (auto _ : state) {
        auto index = ProtectionIndex::open(path);
        benchmark::DoNotOptimize(index);
    }
}

// The digest reads every byte once per opening, on its first request.
void digestOf16MegabyteFile(benchmark::State &state)
{
    const QByteArray image =
        ProtectionIndex::build(millionNameLists(2'097'000), Date::fromSecondsSince1970(0));
    for (auto _ : state) {
        auto index = ProtectionIndex::fromData(image);
        benchmark::DoNotOptimize(index->digest());
    }
}

// Flows' hosts: the host and its parents down to the registrable domain are looked up, then
// the address.
const std::optional<QString> missingHost = u"www.example.org"_s;
const std::optional<QString> deepMissingHost = u"static.eu.shop.example.org"_s;
const std::optional<QString> listedHost = u"img.pixel.site4242.com"_s; // its parent is listed
const std::optional<QString> address = u"203.0.113.10"_s;

void matchInIndex(benchmark::State &state, const std::optional<QString> &host)
{
    const ProtectionIndex &index = millionNameIndex();
    const ProtectionCategories categories{ProtectionCategory::malware, ProtectionCategory::tracker,
                                          ProtectionCategory::blocklist};
    const std::int64_t before = bench::allocations();
    for (auto _ : state) {
        std::optional<ProtectionIndex::Match> match = index.match(host, address, categories);
        benchmark::DoNotOptimize(match);
    }
    state.counters["allocations"] = benchmark::Counter(
        double(bench::allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["heap_bytes"] = double(index.length());
}

void indexMatchUnlisted(benchmark::State &state)
{
    matchInIndex(state, missingHost);
}

// A different host each time, as flows come: the table is not hot in the cache for them.
QList<std::optional<QString>> manyHosts()
{
    QList<std::optional<QString>> hosts;
    for (int i = 0; i < 4096; ++i)
        hosts.append(u"www.shop%1.example.org"_s.arg(i));
    return hosts;
}

void indexMatchManyHosts(benchmark::State &state)
{
    const ProtectionIndex &index = millionNameIndex();
    const ProtectionCategories categories{ProtectionCategory::malware, ProtectionCategory::tracker,
                                          ProtectionCategory::blocklist};
    const QList<std::optional<QString>> hosts = manyHosts();
    qsizetype next = 0;
    for (auto _ : state) {
        std::optional<ProtectionIndex::Match> match =
            index.match(hosts.at(next++ % hosts.size()), address, categories);
        benchmark::DoNotOptimize(match);
    }
}

void indexMatchUnlistedDeep(benchmark::State &state)
{
    matchInIndex(state, deepMissingHost);
}

void indexMatchListedParent(benchmark::State &state)
{
    matchInIndex(state, listedHost);
}

// The same names in a hash set of strings: the plain way to hold a block list.
const std::unordered_set<std::string> &millionNameSet(std::size_t *heapBytes = nullptr)
{
    static std::size_t bytes = 0;
    static const std::unordered_set<std::string> set = [] {
        const QStringList names = listedNames(million);
        const std::size_t before = mallinfo2().uordblks;
        std::unordered_set<std::string> built;
        built.reserve(std::size_t(names.size()));
        for (const QString &name : names)
            built.insert(name.toStdString());
        bytes = mallinfo2().uordblks - before;
        return built;
    }();
    if (heapBytes)
        *heapBytes = bytes;
    return set;
}

// Host, then each parent while a dot remains, then the address, as the index does it; the
// host arrives as a QString like every flow's.
bool inSet(const std::unordered_set<std::string> &set, const QString &host)
{
    const std::string text = host.toStdString();
    for (std::size_t start = 0;;) {
        if (set.count(text.substr(start)) != 0)
            return true;
        const std::size_t dot = text.find('.', start);
        if (dot == std::string::npos || text.find('.', dot + 1) == std::string::npos)
            break;
        start = dot + 1;
    }
    return set.count(address->toStdString()) != 0;
}

void matchInSet(benchmark::State &state, const std::optional<QString> &host)
{
    std::size_t heapBytes = 0;
    const std::unordered_set<std::string> &set = millionNameSet(&heapBytes);
    const std::int64_t before = bench::allocations();
    for (auto _ : state) {
        bool found = inSet(set, *host);
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocations"] = benchmark::Counter(
        double(bench::allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["heap_bytes"] = double(heapBytes);
}

void setMatchUnlisted(benchmark::State &state)
{
    matchInSet(state, missingHost);
}

void setMatchManyHosts(benchmark::State &state)
{
    const std::unordered_set<std::string> &set = millionNameSet();
    const QList<std::optional<QString>> hosts = manyHosts();
    qsizetype next = 0;
    for (auto _ : state) {
        bool found = inSet(set, *hosts.at(next++ % hosts.size()));
        benchmark::DoNotOptimize(found);
    }
}

void setMatchUnlistedDeep(benchmark::State &state)
{
    matchInSet(state, deepMissingHost);
}

void setMatchListedParent(benchmark::State &state)
{
    matchInSet(state, listedHost);
}

} // namespace

BENCHMARK(buildFromAMillionNames)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(open16MegabyteFile)->Unit(benchmark::kMicrosecond)->Repetitions(10)
    ->ReportAggregatesOnly();
BENCHMARK(digestOf16MegabyteFile)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(indexMatchUnlisted)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(indexMatchManyHosts)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(indexMatchUnlistedDeep)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(indexMatchListedParent)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(setMatchUnlisted)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(setMatchManyHosts)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(setMatchUnlistedDeep)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(setMatchListedParent)->Repetitions(10)->ReportAggregatesOnly();
