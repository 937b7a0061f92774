#include "TrafficStore.h"

#include "Models/LocalFiles.h"
#include "Models/SerialQueue.h"
#include "Models/StoredJSON.h"
#include "Platform/Clock.h"
#include "UsageCompaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString usageFile = u"usage.json"_s;
const QString tailFile = u"usage-tail.jsonl"_s;
const QString coreDeviceService = u"CoreDeviceService"_s;

bool byDate(const UsageEntry &a, const UsageEntry &b)
{
    return a.date < b.date;
}

} // namespace

bool TrafficStore::countersUsable() const
{
    return m_deps.counters && m_counters.failures < InterfaceCounterCheck::failureLimit;
}

const QList<UsageEntry> &TrafficStore::allowanceUsage() const
{
    if (m_cachedAllowanceUsage)
        return *m_cachedAllowanceUsage;
    QList<UsageEntry> rows = m_allowanceHistory.isEmpty() ? m_usage : m_allowanceHistory + m_usage;
    if (std::adjacent_find(rows.cbegin(), rows.cend(),
                           [](const UsageEntry &a, const UsageEntry &b) { return b.date < a.date; })
        != rows.cend())
        std::stable_sort(rows.begin(), rows.end(), byDate);
    m_cachedAllowanceUsage = std::move(rows);
    return *m_cachedAllowanceUsage;
}

void TrafficStore::dropRowCaches()
{
    m_cachedAllowanceUsage.reset();
    m_cachedTodayHereBase.reset();
    m_cachedBudgetBase.clear();
    m_cachedLimitBase.clear();
    m_cachedPackBase.clear();
}

void TrafficStore::usageDidChange()
{
    if (m_appendingUsageRow && m_cachedNetworkDates) {
        const UsageEntry &row = m_usage.constLast();
        if (row.networkKey) {
            auto &[last, first] = *m_cachedNetworkDates;
            if (!last.contains(*row.networkKey) || last.value(*row.networkKey) < row.date)
                last.insert(*row.networkKey, row.date);
            if (!first.contains(*row.networkKey) || row.date < first.value(*row.networkKey))
                first.insert(*row.networkKey, row.date);
        }
    } else if (!m_appendingUsageRow) {
        m_cachedNetworkDates.reset();
    }
    if (!m_appendingUsageRow)
        m_lastCompacted = Date::fromSecondsSince1970(-1e18);
    dropRowCaches();
}

void TrafficStore::setUsage(QList<UsageEntry> rows)
{
    m_usage = std::move(rows);
    Q_EMIT usageChanged();
    usageDidChange();
}

void TrafficStore::setAllowanceHistory(QList<UsageEntry> rows)
{
    m_allowanceHistory = std::move(rows);
    Q_EMIT allowanceHistoryChanged();
    dropRowCaches();
}

bool TrafficStore::evaluateBudgets(Date date)
{
    const QMap<QString, NetworkSession> sessions = m_networkSessions;
    const QString currentKey = m_networkKey;
    const QString currentName = m_networkName;
    const NetworkNameLookup names = [sessions, currentKey,
                                     currentName](const QString &key) -> std::optional<QString> {
        if (key == currentKey)
            return currentName;
        const auto found = sessions.constFind(key);
        return found != sessions.cend() ? std::optional<QString>(found->name) : std::nullopt;
    };
    UsageCompaction::Outcome outcome = UsageCompaction::compact(
            m_usage, m_allowanceHistory, m_preferences, m_networkKey, names, date, calendar());
    if (outcome.dataPacks) {
        modifyPreferences([&outcome](SavedPreferences &preferences) {
            preferences.dataPacks = *outcome.dataPacks;
        });
    }
    if (outcome.usage != m_usage)
        setUsage(std::move(outcome.usage));
    if (outcome.allowanceHistory != m_allowanceHistory)
        setAllowanceHistory(std::move(outcome.allowanceHistory));
    return outcome.rewrite;
}

void TrafficStore::flushPending(Date date)
{
    if (!m_recordHistory)
        return;
    const quint64 total = saturatingAdd(saturatingAdd(m_pending.received, m_pending.sent),
                                        m_pending.local);
    if (total == 0)
        return;
    const quint64 extra = pendingUnattributed();
    if (extra > 0) {
        m_unattributed = saturatingAdd(m_unattributed, extra);
        Q_EMIT totalsChanged();
    }

    UsageEntry row = UsageEntry::make(date, m_pending.received, m_pending.sent);
    row.apps = m_pending.apps;
    row.networkKey = m_networkKey;
    row.appsSent = m_pending.appsSent;
    row.localBytes = m_pending.local;
    if (!m_pending.appsLocal.isEmpty())
        row.appsLocal = m_pending.appsLocal;
    if (countersUsable())
        row.unattributed = extra;
    if (isMetered())
        row.metered = true;
    if (m_pending.apps.value(coreDeviceService) != 0)
        row.excludedCoreDeviceBytes = ByteCount{};

    const bool outOfOrder = !m_usage.isEmpty() && date <= m_usage.constLast().date;
    m_appendingUsageRow = true;
    m_usage.append(row);
    Q_EMIT usageChanged();
    usageDidChange();
    m_appendingUsageRow = false;
    if (outOfOrder) {
        QList<UsageEntry> sorted = m_usage;
        std::stable_sort(sorted.begin(), sorted.end(), byDate);
        setUsage(std::move(sorted));
    }

    const Date cutoff = UsageCompaction::historyCutoff(m_preferences.historyDays, date);
    bool due = !m_allowanceHistory.isEmpty()
            || (!m_usage.isEmpty() && m_usage.constFirst().date < cutoff);
    if (!due && m_preferences.dataPacks) {
        for (const DataPack &pack : std::as_const(*m_preferences.dataPacks)) {
            if (pack.finish() <= date && !pack.finalUsed) {
                due = true;
                break;
            }
        }
    }
    due = due || std::abs(date.secondsSince(m_lastCompacted)) >= rewriteInterval;
    bool rewrite = outOfOrder;
    if (due) {
        rewrite = evaluateBudgets(date) || rewrite;
        m_lastCompacted = date;
    }
    if (!rewrite) {
        rewrite = std::abs(date.secondsSince(m_usageRewritten)) >= rewriteInterval
                || usageTailRows() >= tailRowLimit;
    }
    // While the stored history cannot be read, rows only go to the tail.
    if (rewrite && !m_unreadableFiles.contains(usageFile)) {
        writeUsage();
        m_usageRewritten = date;
        m_usageTailRows = 0;
    } else {
        appendUsageRow(row);
        m_usageTailRows = usageTailRows() + 1;
    }

    storeCurrentSession();
    writeSessions();

    m_pending = {};
    m_lastFlush = m_deps.clock.now();
    Q_EMIT pendingChanged();
}

NetworkSession TrafficStore::currentSession() const
{
    NetworkSession session(m_networkName, m_received, m_sent,
                           m_networkIdentified ? std::nullopt : std::optional<bool>(false),
                           m_local, m_unattributed, m_budgetSession);
    const auto earlier = m_networkSessions.constFind(m_networkKey);
    if (earlier != m_networkSessions.cend())
        session.routeSignature = earlier->routeSignature;
    session.since = m_countStart;
    return session;
}

void TrafficStore::storeCurrentSession()
{
    QMap<QString, NetworkSession> sessions = m_networkSessions;
    sessions.insert(m_networkKey, currentSession());
    setNetworkSessions(std::move(sessions));
    m_cachedPackBase.clear();
}

void TrafficStore::resetSession()
{
    flushPending(m_deps.clock.now());
    if (m_received || m_sent || m_local || m_unattributed || m_tunnel) {
        m_received = m_sent = m_local = m_unattributed = m_tunnel = 0;
        Q_EMIT totalsChanged();
    }
    m_budgetSession = QUuid::createUuid();
    m_countStart = m_deps.clock.now();
    Q_EMIT budgetSessionChanged();
    storeCurrentSession();
    writeSessions();
    for (AppTraffic &row : m_apps) {
        row.received = 0;
        row.sent = 0;
        row.local = 0;
        row.tunnel = 0;
    }
    Q_EMIT appsChanged();
}

int TrafficStore::usageTailRows()
{
    if (!m_usageTailRows)
        m_usageTailRows = int(readUsageTail(m_directory).size());
    return *m_usageTailRows;
}

void TrafficStore::writeUsage()
{
    // Rewriting would replace the history that could not be read, and drop the tail.
    if (m_unreadableFiles.contains(usageFile))
        return;
    QPointer<TrafficStore> self(this);
    m_deps.writeQueue.async([self, rows = allowanceUsage(), directory = m_directory] {
        const QDir folder(directory);
        Result<QByteArray> bytes = json::encodeBytes(rows);
        Result<void> written = bytes
                ? LocalFiles::writeAtomically(folder.filePath(usageFile), *bytes)
                : Result<void>::failure(bytes.message());
        if (written) {
            QFile::remove(folder.filePath(tailFile));
            return;
        }
        postWriteFailure(self, written.message());
    });
}

void TrafficStore::appendUsageRow(const UsageEntry &row)
{
    QPointer<TrafficStore> self(this);
    m_deps.writeQueue.async([self, row, path = QDir(m_directory).filePath(tailFile)] {
        const Result<void> appended = LocalFiles::appendLine(row, path);
        if (appended)
            return;
        postWriteFailure(self, appended.message());
    });
}

QList<UsageEntry> TrafficStore::readUsageTail(const QString &directory)
{
    const FileRead read = LocalFiles::read(QDir(directory).filePath(tailFile));
    return read.ok() ? parseUsageTail(read.bytes) : QList<UsageEntry>{};
}

QList<UsageEntry> TrafficStore::parseUsageTail(const QByteArray &bytes)
{
    QList<UsageEntry> rows;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        // A line cut short by a crash, or of another format, is skipped.
        Result<UsageEntry> row = json::decodeBytes<UsageEntry>(line);
        if (row)
            rows.append(std::move(row).value());
    }
    return rows;
}

QList<UsageEntry> TrafficStore::loadUsage(const QString &directory, bool includeAllowanceOnly,
                                          bool moveAside, bool *failed)
{
    Loaded<QList<UsageEntry>> stored
            = StoredJSON::load<QList<UsageEntry>>(QDir(directory).filePath(usageFile), moveAside);
    const FileRead tail = LocalFiles::read(QDir(directory).filePath(tailFile));
    if (failed) {
        *failed = stored.kind == Loaded<QList<UsageEntry>>::Kind::failed
                || tail.status == FileRead::Status::failed;
    }
    QList<UsageEntry> rows = std::move(stored.value).value_or(QList<UsageEntry>{});
    std::optional<Date> last;
    for (const UsageEntry &row : std::as_const(rows)) {
        if (!last || *last < row.date)
            last = row.date;
    }
    // Tail rows at or before the newest stored row were written whole before the tail could
    // be removed.
    for (UsageEntry &row : tail.ok() ? parseUsageTail(tail.bytes) : QList<UsageEntry>{}) {
        if (!last || *last < row.date)
            rows.append(std::move(row));
    }
    QList<UsageEntry> result;
    result.reserve(rows.size());
    for (const UsageEntry &row : std::as_const(rows)) {
        if (!includeAllowanceOnly && row.allowanceOnly.value_or(false))
            continue;
        result.append(row.excludingCoreDeviceBytes());
    }
    return result;
}

QByteArray TrafficStore::usageCSV(const QList<UsageEntry> &usage)
{
    QByteArray text("timestamp,download_bytes,upload_bytes\n");
    QByteArrayList lines;
    lines.reserve(usage.size());
    for (const UsageEntry &row : usage) {
        if (row.allowanceOnly.value_or(false))
            continue;
        const QString stamp = row.date.toDateTime().toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
        lines.append(stamp.toLatin1() + ',' + QByteArray::number(row.received) + ','
                     + QByteArray::number(row.sent));
    }
    return text + lines.join('\n');
}

bool TrafficStore::exportCSV(const QString &path)
{
    flushPending(m_deps.clock.now());
    const Result<void> written = LocalFiles::writeAtomically(path, usageCSV(m_usage));
    if (!written)
        setActionError(written.message());
    return bool(written);
}

} // namespace zoradur
