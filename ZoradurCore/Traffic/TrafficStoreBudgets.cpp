#include "TrafficStore.h"

#include "Budgets/UsageInInterval.h"
#include "Platform/Clock.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double bytesPerGB = 1e9;
// Emptied whole when a new entry would make more.
constexpr std::size_t cacheLimit = 255;

const BudgetCycle defaultCycle{BudgetPeriod::session, std::nullopt, std::nullopt};

template<typename Map, typename Key>
void storeBounded(Map &map, const Key &key, quint64 value)
{
    if (map.size() > cacheLimit)
        map.clear();
    map[key] = value;
}

} // namespace

quint64 TrafficStore::total() const
{
    return saturatingAdd(m_received, m_sent);
}

quint64 TrafficStore::allowanceBytes() const
{
    if (const std::optional<DataPack> pack = activePack())
        return pack->bytes;
    // A hand-edited limit that is negative, not a number or too large reads as none or as
    // the largest count.
    return saturatingU64(m_preferences.limitGB * bytesPerGB);
}

NetworkBudgetMode TrafficStore::budgetMode() const
{
    if (const std::optional<DataPack> pack = activePack())
        return pack->mode.value_or(NetworkBudgetMode::alert);
    return m_preferences.budgetMode(m_networkKey);
}

bool TrafficStore::budgetActive() const
{
    return budgetMode() != NetworkBudgetMode::off && allowanceBytes() != 0;
}

quint64 TrafficStore::periodUsed() const
{
    const Date now = m_deps.clock.now();
    if (const std::optional<DataPack> pack = activePack())
        return packStatus(*pack, now).used;
    return periodUsage(m_networkKey, std::nullopt, now);
}

quint64 TrafficStore::displayedUsage() const
{
    return budgetMode() != NetworkBudgetMode::off ? periodUsed() : total();
}

double TrafficStore::budgetFraction() const
{
    const double fraction = double(periodUsed()) / double(std::max<quint64>(allowanceBytes(), 1));
    return std::min(fraction, 1.0);
}

quint64 TrafficStore::remainingBytes() const
{
    const quint64 allowance = allowanceBytes();
    return allowance - std::min(periodUsed(), allowance);
}

bool TrafficStore::budgetReached() const
{
    return budgetMode() == NetworkBudgetMode::block && budgetFraction() >= 1.0;
}

BudgetCycle TrafficStore::budgetCycle() const
{
    return m_preferences.budgetCycle.value_or(defaultCycle);
}

BudgetCycle TrafficStore::storedCycle(const QString &networkKey) const
{
    if (networkKey == m_networkKey)
        return budgetCycle();
    if (m_preferences.networkCycles && m_preferences.networkCycles->contains(networkKey))
        return m_preferences.networkCycles->value(networkKey);
    return defaultCycle;
}

std::optional<DateInterval> TrafficStore::currentPeriod() const
{
    return budgetCycle().interval(m_deps.clock.now(), calendar());
}

quint64 TrafficStore::periodUsage(const QString &networkKey,
                                  const std::optional<BudgetCycle> &cycle, Date at) const
{
    const bool here = networkKey == m_networkKey;
    const BudgetCycle counted = cycle ? *cycle : storedCycle(networkKey);
    const std::optional<DateInterval> interval = counted.interval(at, calendar());
    if (!interval) {
        if (here)
            return total();
        const auto session = m_networkSessions.constFind(networkKey);
        return session != m_networkSessions.cend()
                ? saturatingAdd(session->received, session->sent)
                : 0;
    }
    const auto key = std::make_tuple(networkKey, interval->start.secondsSinceReference(),
                                     interval->end.secondsSinceReference());
    quint64 base = 0;
    if (const auto cached = m_cachedBudgetBase.find(key); cached != m_cachedBudgetBase.end()) {
        base = cached->second;
    } else {
        base = usageInInterval(allowanceUsage(), RowOrder::byDate, *interval, networkKey,
                               std::nullopt, false);
        storeBounded(m_cachedBudgetBase, key, base);
    }
    if (!here)
        return base;
    return saturatingAdd(base, saturatingAdd(m_pending.received, m_pending.sent));
}

BudgetCycle TrafficStore::budgetCycleForNetwork(const AppLimit &limit) const
{
    if (limit.network && *limit.network != m_networkKey) {
        if (m_preferences.networkCycles && m_preferences.networkCycles->contains(*limit.network))
            return m_preferences.networkCycles->value(*limit.network);
        return defaultCycle;
    }
    return budgetCycle();
}

BudgetCycle TrafficStore::limitCycle(const AppLimit &limit) const
{
    return limit.effectiveCycle(budgetCycleForNetwork(limit));
}

quint64 TrafficStore::appLimitUsage(const AppLimit &limit, Date at,
                                    const std::optional<BudgetCycle> &cycle) const
{
    quint64 pending = 0;
    if (!limit.network || *limit.network == m_networkKey) {
        pending = limit.uploadOnly ? m_pending.appsSent.value(limit.name)
                                   : m_pending.apps.value(limit.name);
    }
    const BudgetCycle counted
            = limit.effectiveCycle(cycle ? *cycle : budgetCycleForNetwork(limit));
    const DateInterval interval = counted.countingInterval(at, calendar());
    const auto key = std::make_tuple(limit.name, limit.network, limit.uploadOnly,
                                     interval.start.secondsSinceReference(),
                                     interval.end.secondsSinceReference());
    quint64 base = 0;
    if (const auto cached = m_cachedLimitBase.find(key); cached != m_cachedLimitBase.end()) {
        base = cached->second;
    } else {
        base = usageInInterval(allowanceUsage(), RowOrder::byDate, interval, limit.network,
                               limit.name, limit.uploadOnly);
        storeBounded(m_cachedLimitBase, key, base);
    }
    return saturatingAdd(base, pending);
}

std::optional<AppLimit> TrafficStore::appLimit(const QString &name) const
{
    if (!m_preferences.quotas)
        return std::nullopt;
    std::optional<AppLimit> unbound;
    for (const AppLimit &limit : std::as_const(*m_preferences.quotas)) {
        if (limit.name != name)
            continue;
        if (limit.network == m_networkKey)
            return limit;
        if (!limit.network && !unbound)
            unbound = limit;
    }
    return unbound;
}

QStringList TrafficStore::quotaReachedApps() const
{
    if (!m_preferences.quotas)
        return {};
    const Date now = m_deps.clock.now();
    QSet<QString> reached;
    for (const AppLimit &limit : std::as_const(*m_preferences.quotas)) {
        if (!limit.blocks() || (limit.network && *limit.network != m_networkKey))
            continue;
        if (appLimitUsage(limit, now) >= limit.bytes) {
            for (const QString &app : limit.apps)
                reached.insert(app);
        }
    }
    QStringList sorted(reached.cbegin(), reached.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

quint64 TrafficStore::todayHere(Date now, const Calendar &calendar) const
{
    const Date dayStart = calendar.startOfDay(now);
    const quint64 pending = saturatingAdd(m_pending.received, m_pending.sent);
    if (const auto &cached = m_cachedTodayHereBase; cached && cached->network == m_networkKey
        && cached->dayStart == dayStart && now >= cached->maxDate && now < cached->nextAfterNow)
        return saturatingAdd(cached->bytes, pending);
    Date maxDate = Date::fromSecondsSince1970(-1e18);
    Date nextAfterNow = Date::fromSecondsSince1970(1e18);
    quint64 sum = 0;
    for (auto row = m_usage.crbegin(); row != m_usage.crend(); ++row) {
        if (row->date < dayStart)
            continue;
        if (row->date > now) {
            nextAfterNow = std::min(nextAfterNow, row->date);
            continue;
        }
        maxDate = std::max(maxDate, row->date);
        if (row->networkKey == m_networkKey)
            sum = saturatingAdd(sum, row->total());
    }
    m_cachedTodayHereBase = TodayHereBase{m_networkKey, dayStart, sum, maxDate, nextAfterNow};
    return saturatingAdd(sum, pending);
}

TrafficStore::DayTotals TrafficStore::dayTotals(Date now, const Calendar &calendar) const
{
    const Date dayStart = calendar.startOfDay(now);
    DayTotals totals{m_pending.received, m_pending.sent, QList<quint64>(24, 0)};
    const auto hourOf = [&calendar](Date date) {
        return std::clamp(calendar.components(date).hour, 0, 23);
    };
    for (const UsageEntry &row : m_usage) {
        if (row.date < dayStart || row.date > now)
            continue;
        totals.received = saturatingAdd(totals.received, row.received);
        totals.sent = saturatingAdd(totals.sent, row.sent);
        quint64 &hour = totals.hours[hourOf(row.date)];
        hour = saturatingAdd(hour, row.total());
    }
    quint64 &current = totals.hours[hourOf(now)];
    current = saturatingAdd(current, saturatingAdd(m_pending.received, m_pending.sent));
    return totals;
}

std::optional<TrafficStore::WidgetBudget> TrafficStore::widgetBudget() const
{
    const Date now = m_deps.clock.now();
    if (const std::optional<DataPack> pack = activePack()) {
        if (pack->mode == NetworkBudgetMode::off || pack->bytes == 0)
            return std::nullopt;
        return WidgetBudget{packStatus(*pack, now).used, pack->bytes, u"pack"_s, pack->finish()};
    }
    if (!budgetActive())
        return std::nullopt;
    QString period = u"session"_s;
    switch (budgetCycle().period) {
    case BudgetPeriod::daily:
        period = u"daily"_s;
        break;
    case BudgetPeriod::weekly:
        period = u"weekly"_s;
        break;
    case BudgetPeriod::monthly:
        period = u"monthly"_s;
        break;
    case BudgetPeriod::session:
        break;
    }
    return WidgetBudget{periodUsage(m_networkKey, std::nullopt, now), allowanceBytes(), period,
                        std::nullopt};
}

std::optional<Date> TrafficStore::countingSince() const
{
    if (m_countStart)
        return m_countStart;
    std::optional<Date> first;
    for (const UsageEntry &row : m_usage) {
        if (row.networkKey == m_networkKey && (!first || row.date < *first))
            first = row.date;
    }
    return first;
}

std::optional<quint64> TrafficStore::sentSoFar(qint32 pid) const
{
    const auto seen = m_previous.constFind(pid);
    if (seen == m_previous.cend())
        return std::nullopt;
    return seen->traffic.sent;
}

QList<UploadAnomaly> TrafficStore::unusualUploads(Date at) const
{
    return UploadAnomaly::detect(m_usage, m_pending.appsSent, at, calendar());
}

void TrafficStore::setCurrentBudgetMode(NetworkBudgetMode mode)
{
    if (m_networkKey == QLatin1String(unknownNetwork))
        return;
    SavedPreferences copy = m_preferences;
    copy.setBudgetMode(mode, m_networkKey);
    copy.budgetCycle = copy.networkCycles && copy.networkCycles->contains(m_networkKey)
            ? std::optional(copy.networkCycles->value(m_networkKey))
            : std::nullopt;
    setPreferences(std::move(copy));
}

} // namespace zoradur
