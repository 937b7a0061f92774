#include "UsageCompaction.h"

#include "Budgets/AppLimit.h"
#include "Budgets/BudgetCycle.h"
#include "Budgets/DataPackStatus.h"
#include "Models/Calendar.h"
#include "Models/Saturating.h"
#include "Settings/SavedPreferences.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::UsageCompaction {

namespace {

constexpr double secondsPerDay = 86400;
constexpr double defaultHistorySeconds = 365 * secondsPerDay;
constexpr double hourlyAfterSeconds = secondsPerDay;
constexpr double dailyAfterSeconds = 30 * secondsPerDay;
constexpr auto unknownNetwork = "unknown"_L1;
const QString coreDeviceService = u"CoreDeviceService"_s;

const BudgetCycle defaultCycle{BudgetPeriod::session, std::nullopt, std::nullopt};

bool byDate(const UsageEntry &a, const UsageEntry &b)
{
    return a.date < b.date;
}

// The moments a merged row must not span: the pack's start hour, its finish and, after a
// correction, the moment right after it (a row stamped at the correction belongs before it).
void appendCutDates(const DataPack &pack, const Calendar &calendar, std::vector<Date> &cuts)
{
    cuts.push_back(pack.countStart(calendar));
    cuts.push_back(pack.finish());
    if (pack.correction)
        cuts.push_back(Date::fromSecondsSince1970(std::nextafter(
            pack.correction->at.secondsSince1970(), std::numeric_limits<double>::infinity())));
}

void addTo(QMap<QString, quint64> &sums, const QString &key, quint64 bytes)
{
    quint64 &slot = sums[key];
    slot = saturatingAdd(slot, bytes);
}

void addTo(std::optional<quint64> &sum, const std::optional<quint64> &bytes)
{
    if (bytes)
        sum = saturatingAdd(sum.value_or(0), *bytes);
}

// One row for the rows of one bucket and network, dated at the bucket's (cut) start.
UsageEntry mergeRows(const QList<UsageEntry> &rows, const std::vector<qsizetype> &members,
                     Date mergedDate)
{
    const UsageEntry &first = rows.at(members.front());
    if (members.size() == 1 && first.date == mergedDate)
        return first;

    UsageEntry merged = UsageEntry::make(mergedDate, 0, 0);
    merged.networkKey = first.networkKey;
    merged.allowanceOnly = first.allowanceOnly;
    QMap<QString, quint64> appsSent;
    std::optional<QMap<QString, quint64>> appsLocal;
    bool coreDeviceSeen = false;
    std::optional<ByteCount> excluded;
    for (const qsizetype index : members) {
        const UsageEntry &row = rows.at(index);
        merged.received = saturatingAdd(merged.received, row.received);
        merged.sent = saturatingAdd(merged.sent, row.sent);
        for (auto app = row.apps.cbegin(); app != row.apps.cend(); ++app) {
            addTo(merged.apps, app.key(), app.value());
            if (app.key() == coreDeviceService && app.value() != 0)
                coreDeviceSeen = true;
        }
        if (row.appsSent) {
            for (auto app = row.appsSent->cbegin(); app != row.appsSent->cend(); ++app)
                addTo(appsSent, app.key(), app.value());
        } else if (row.total() != 0) {
            for (auto app = row.apps.cbegin(); app != row.apps.cend(); ++app)
                addTo(appsSent, app.key(), row.sentBytes(app.key(), app.value()));
        }
        addTo(merged.localBytes, row.localBytes);
        if (row.appsLocal) {
            if (!appsLocal)
                appsLocal.emplace();
            for (auto app = row.appsLocal->cbegin(); app != row.appsLocal->cend(); ++app)
                addTo(*appsLocal, app.key(), app.value());
        }
        addTo(merged.unattributed, row.unattributed);
        if (row.metered.value_or(false))
            merged.metered = true;
        if (row.excludedCoreDeviceBytes) {
            coreDeviceSeen = true;
            if (!excluded)
                excluded.emplace();
            ByteCount &sum = *excluded;
            sum.received = saturatingAdd(sum.received, row.excludedCoreDeviceBytes->received);
            sum.sent = saturatingAdd(sum.sent, row.excludedCoreDeviceBytes->sent);
        }
    }
    merged.appsSent = std::move(appsSent);
    merged.appsLocal = std::move(appsLocal);
    if (coreDeviceSeen)
        merged.excludedCoreDeviceBytes = excluded.value_or(ByteCount{});
    return merged;
}

struct GroupKey
{
    Date start;
    QString network;

    bool operator==(const GroupKey &) const = default;
};

size_t qHash(const GroupKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.start.secondsSince1970(), key.network);
}

struct Group
{
    Date start;
    std::vector<qsizetype> members;
};

// What compaction needs to know about one network key, worked out once per key.
struct NetworkFacts
{
    // The current period of the network's budget; none for a session or no cycle.
    std::optional<DateInterval> budgetPeriod;
    // Per active pack: whether it counts this network.
    std::vector<bool> packCounts;
};

struct ActivePack
{
    Date countStart;
    Date finish;
    const DataPack *pack;
};

struct LimitWindows
{
    const AppLimit *limit;
    std::vector<DateInterval> windows;
};

// The periods in which an app limit counts right now. A limit without its own network and
// cycle follows whichever network it is used on, so every network's period counts.
std::vector<DateInterval> limitWindows(const AppLimit &limit, const BudgetCycle &globalCycle,
                                       const QMap<QString, BudgetCycle> &networkCycles,
                                       const QString &networkKey, Date now,
                                       const Calendar &calendar)
{
    std::vector<BudgetCycle> candidates;
    if (limit.network || limit.cycle) {
        if (!limit.network || *limit.network == networkKey)
            candidates.push_back(globalCycle);
        else
            candidates.push_back(networkCycles.value(*limit.network, defaultCycle));
    } else {
        for (const BudgetCycle &cycle : networkCycles)
            candidates.push_back(cycle);
        candidates.push_back(globalCycle);
    }
    std::vector<DateInterval> windows;
    windows.reserve(candidates.size());
    for (const BudgetCycle &candidate : candidates) {
        BudgetCycle cycle =
            limit.cycle.value_or(BudgetCycle{candidate.period, candidate.anchor, {}});
        if (cycle.period == BudgetPeriod::session)
            cycle = BudgetCycle{BudgetPeriod::daily, std::nullopt, cycle.alerts};
        windows.push_back(cycle.countingInterval(now, calendar));
    }
    return windows;
}

// The allowance history and the history in one list by date, as budgets and packs read them.
QList<UsageEntry> allowanceUsage(const QList<UsageEntry> &usage,
                                 const QList<UsageEntry> &allowanceHistory)
{
    QList<UsageEntry> rows = allowanceHistory.isEmpty() ? usage : allowanceHistory + usage;
    if (!std::is_sorted(rows.cbegin(), rows.cend(), byDate))
        std::stable_sort(rows.begin(), rows.end(), byDate);
    return rows;
}

// The pack list with the final use of every pack that finished since the last compaction
// frozen, counted at its finish from the rows as they stand now, before any of them is
// stripped; none when no pack is due.
std::optional<QList<DataPack>> frozenPacks(QList<DataPack> packs, const QList<UsageEntry> &usage,
                                           const QList<UsageEntry> &allowanceHistory,
                                           const NetworkNameLookup &nameLookup, Date now,
                                           const Calendar &calendar)
{
    const auto due = [&](const DataPack &pack) {
        return pack.finish() <= now && !pack.finalUsed;
    };
    if (std::none_of(packs.cbegin(), packs.cend(), due))
        return std::nullopt;
    const QList<UsageEntry> rows = allowanceUsage(usage, allowanceHistory);
    const QList<DataPack> stored = packs;
    for (DataPack &pack : packs) {
        if (due(pack))
            pack.finalUsed =
                DataPackStatus::make(pack, stored, rows, RowOrder::byDate, std::nullopt, 0,
                                     pack.finish(), calendar, nameLookup)
                    .used;
    }
    return packs;
}

} // namespace

Date historyCutoff(std::optional<qint64> historyDays, Date now)
{
    const double seconds =
        historyDays ? static_cast<double>(*historyDays) * secondsPerDay : defaultHistorySeconds;
    return now.addingSeconds(-seconds);
}

QList<UsageEntry> coarsen(const QList<UsageEntry> &rows, Date now, const Calendar &calendar,
                          const QList<DataPack> &packs)
{
    const Date hourlyBefore = now.addingSeconds(-hourlyAfterSeconds);
    const Date dailyBefore = now.addingSeconds(-dailyAfterSeconds);
    std::vector<Date> cuts;
    cuts.reserve(static_cast<size_t>(packs.size()) * 3);
    for (const DataPack &pack : packs)
        appendCutDates(pack, calendar, cuts);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    QList<UsageEntry> passed;
    std::vector<Group> groups;
    QHash<GroupKey, size_t> groupOf;
    // Rows come mostly in date order: the previous row's bucket usually holds the next one.
    std::optional<DateInterval> bucket;
    bool bucketIsDay = false;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const UsageEntry &row = rows.at(index);
        if (row.date >= hourlyBefore) {
            passed.append(row);
            continue;
        }
        const bool isDay = row.date < dailyBefore;
        if (!bucket || bucketIsDay != isDay || !bucket->contains(row.date)) {
            bucket = isDay ? calendar.dayInterval(row.date) : calendar.hourInterval(row.date);
            bucketIsDay = isDay;
        }
        // The latest cut inside the bucket at or before the row starts the row's part of it.
        Date start = bucket->start;
        const auto after = std::upper_bound(cuts.cbegin(), cuts.cend(), row.date);
        if (after != cuts.cbegin() && *std::prev(after) > bucket->start)
            start = *std::prev(after);

        const GroupKey key{start, row.networkKey.value_or(QString())};
        auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            found = groupOf.insert(key, groups.size());
            groups.push_back(Group{start, {}});
        }
        groups[*found].members.push_back(index);
    }

    QList<UsageEntry> result;
    result.reserve(static_cast<qsizetype>(groups.size()) + passed.size());
    for (const Group &group : groups)
        result.append(mergeRows(rows, group.members, group.start));
    result.append(passed);
    std::stable_sort(result.begin(), result.end(), byDate);
    return result;
}

Outcome compact(const QList<UsageEntry> &usage, const QList<UsageEntry> &allowanceHistory,
                const SavedPreferences &settings, const QString &networkKey,
                const NetworkNameLookup &nameLookup, Date now, const Calendar &calendar)
{
    Outcome outcome;
    const Date cutoff = historyCutoff(settings.historyDays, now);

    outcome.dataPacks = frozenPacks(settings.dataPacks.value_or(QList<DataPack>{}), usage,
                                    allowanceHistory, nameLookup, now, calendar);
    const QList<DataPack> packs =
        outcome.dataPacks.value_or(settings.dataPacks.value_or(QList<DataPack>{}));

    std::vector<ActivePack> activePacks;
    for (const DataPack &pack : packs) {
        if (pack.start <= now && now < pack.finish())
            activePacks.push_back(ActivePack{pack.countStart(calendar), pack.finish(), &pack});
    }

    const bool oldRowsPresent = std::any_of(
        usage.cbegin(), usage.cend(), [&](const UsageEntry &row) { return row.date < cutoff; });

    const BudgetCycle globalCycle = settings.budgetCycle.value_or(defaultCycle);
    const QMap<QString, BudgetCycle> networkCycles =
        settings.networkCycles.value_or(QMap<QString, BudgetCycle>{});
    // Limits in force: an absent mode blocks.
    const QList<AppLimit> quotas = settings.quotas.value_or(QList<AppLimit>{});
    std::vector<LimitWindows> limits;
    for (const AppLimit &limit : quotas) {
        if (limit.mode != NetworkBudgetMode::off)
            limits.push_back(LimitWindows{
                &limit,
                limitWindows(limit, globalCycle, networkCycles, networkKey, now, calendar)});
    }

    QHash<QString, NetworkFacts> factsOf;
    const auto facts = [&](const QString &key) -> const NetworkFacts & {
        auto found = factsOf.constFind(key);
        if (found != factsOf.cend())
            return *found;
        NetworkFacts made;
        const std::optional<BudgetCycle> cycle = key == networkKey
            ? std::optional<BudgetCycle>(globalCycle)
            : (networkCycles.contains(key) ? std::optional<BudgetCycle>(networkCycles.value(key))
                                           : std::nullopt);
        if (cycle)
            made.budgetPeriod = cycle->interval(now, calendar);
        const std::optional<QString> name = nameLookup ? nameLookup(key) : std::nullopt;
        for (const ActivePack &active : activePacks)
            made.packCounts.push_back(active.pack->networks.matches(key, name));
        return *factsOf.insert(key, std::move(made));
    };

    // Whether a budget period or a running pack still measures the row's totals.
    const auto isNeeded = [&](const UsageEntry &row) {
        if (!row.networkKey || *row.networkKey == unknownNetwork)
            return false;
        const NetworkFacts &network = facts(*row.networkKey);
        if (network.budgetPeriod && network.budgetPeriod->contains(row.date))
            return true;
        for (size_t i = 0; i < activePacks.size(); ++i) {
            if (network.packCounts[i] && activePacks[i].countStart <= row.date
                && row.date < activePacks[i].finish)
                return true;
        }
        return false;
    };

    QList<UsageEntry> allowance;
    bool changed = false;
    std::vector<const QString *> keptApps;
    const auto examine = [&](const UsageEntry &row) {
        const bool needed = isNeeded(row);

        // The apps whose current limit period contains the row.
        keptApps.clear();
        for (const LimitWindows &entry : limits) {
            if (entry.limit->network && entry.limit->network != row.networkKey)
                continue;
            const bool inWindow =
                std::any_of(entry.windows.cbegin(), entry.windows.cend(),
                            [&](const DateInterval &window) { return window.contains(row.date); });
            if (inWindow)
                keptApps.push_back(&entry.limit->name);
        }
        const auto isKept = [&](const QString &app) {
            return std::any_of(keptApps.cbegin(), keptApps.cend(),
                               [&](const QString *kept) { return *kept == app; });
        };
        bool keepsAll = true;
        bool keepsAny = false;
        for (auto app = row.apps.keyBegin(); app != row.apps.keyEnd(); ++app) {
            if (isKept(*app))
                keepsAny = true;
            else
                keepsAll = false;
        }

        if (row.allowanceOnly.value_or(false)) {
            if (!keepsAll || (!needed && row.total() != 0))
                changed = true;
        }
        if (!needed && !keepsAny)
            return;

        UsageEntry kept =
            UsageEntry::make(row.date, needed ? row.received : 0, needed ? row.sent : 0);
        kept.networkKey = row.networkKey;
        kept.allowanceOnly = true;
        QMap<QString, quint64> keptSent;
        for (auto app = row.apps.cbegin(); app != row.apps.cend(); ++app) {
            if (!isKept(app.key()))
                continue;
            kept.apps.insert(app.key(), app.value());
            if (row.appsSent) {
                const auto sent = row.appsSent->constFind(app.key());
                if (sent != row.appsSent->cend())
                    keptSent.insert(app.key(), *sent);
            } else if (row.total() != 0) {
                keptSent.insert(app.key(), row.sentBytes(app.key(), app.value()));
            }
        }
        kept.appsSent = std::move(keptSent);
        allowance.append(std::move(kept));
    };
    for (const UsageEntry &row : allowanceHistory) {
        if (row.allowanceOnly.value_or(false) || row.date < cutoff)
            examine(row);
    }
    for (const UsageEntry &row : usage) {
        if (row.allowanceOnly.value_or(false) || row.date < cutoff)
            examine(row);
    }

    outcome.rewrite = oldRowsPresent || changed || allowance.size() < allowanceHistory.size();
    outcome.allowanceHistory = coarsen(allowance, now, calendar, packs);

    QList<UsageEntry> recent;
    recent.reserve(usage.size());
    for (const UsageEntry &row : usage) {
        if (row.date >= cutoff)
            recent.append(row);
    }
    outcome.usage = coarsen(recent, now, calendar, packs);
    return outcome;
}

} // namespace zoradur::UsageCompaction
