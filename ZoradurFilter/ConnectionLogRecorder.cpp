#include "ConnectionLogRecorder.h"

#include "FilterModel/BrowserApps.h"

namespace zoradur {

void ConnectionLogRecorder::countHit(quint32 uid, const QString &key)
{
    const std::lock_guard guard(m_lock);
    QMap<QString, qint64> &hits = m_hits[uid];
    if (!hits.contains(key) && hits.size() >= hitKeyLimit)
        return;
    ++hits[key];
}

bool ConnectionLogRecorder::isFresh(quint32 uid, double uptime)
{
    const auto asked = m_asked.constFind(uid);
    if (asked == m_asked.cend())
        return false;
    if (uptime - asked->at >= requestLifetime) {
        m_asked.remove(uid);
        m_rows.remove(uid);
        return false;
    }
    return true;
}

bool ConnectionLogRecorder::isRecording(quint32 uid, double uptime)
{
    const std::lock_guard guard(m_lock);
    return isFresh(uid, uptime);
}

void ConnectionLogRecorder::record(quint32 uid, const Key &key, const QString &process,
                                   const QString &reason, Date now, double uptime)
{
    const std::lock_guard guard(m_lock);
    if (!isFresh(uid, uptime))
        return;
    if (!m_asked.value(uid).browsers && BrowserApps::contains(key.app))
        return;
    Rows &rows = m_rows[uid];
    if (const auto row = rows.find(key); row != rows.end()) {
        ++row->count;
        row->last = now;
        return;
    }
    if (rows.size() >= rowLimit)
        makeRoom(rows, now);
    rows.insert(key, ConnectionLogEntry{key.app, process, key.destination, key.port, key.transport,
                                        key.direction, key.verdict, reason, 1, now, now});
}

void ConnectionLogRecorder::makeRoom(Rows &rows, Date now)
{
    const auto oldest =
        std::min_element(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            return a.last < b.last;
        });
    if (now.secondsSince(oldest->last) >= ConnectionLogSnapshot::window) {
        rows.removeIf([&](const auto &row) {
            return now.secondsSince(row.value().last) >= ConnectionLogSnapshot::window;
        });
    } else {
        rows.erase(oldest);
    }
}

ConnectionLogSnapshot ConnectionLogRecorder::snapshot(quint32 uid, bool record, bool browsers,
                                                      Date now, double uptime)
{
    const std::lock_guard guard(m_lock);
    std::optional<Date> since;
    if (record) {
        Date start = now;
        if (const auto asked = m_asked.constFind(uid);
            asked != m_asked.cend() && uptime - asked->at < requestLifetime)
            start = asked->since;
        m_asked.insert(uid, Asked{uptime, browsers, start});
        since = start;
    } else {
        m_asked.remove(uid);
        m_rows.remove(uid);
    }

    ConnectionLogSnapshot snapshot;
    if (const auto rows = m_rows.find(uid); rows != m_rows.end()) {
        rows->removeIf([&](const auto &row) {
            const ConnectionLogEntry &entry = row.value();
            return now.secondsSince(entry.last) >= ConnectionLogSnapshot::window
                || (!browsers && BrowserApps::contains(entry.app));
        });
        if (rows->isEmpty())
            m_rows.erase(rows);
        else
            snapshot.entries = rows->values();
    }

    snapshot.hits = m_hits.take(uid);
    if (uid != 0) {
        const QMap<QString, qint64> rootHits = m_hits.take(0);
        for (auto hit = rootHits.cbegin(); hit != rootHits.cend(); ++hit)
            snapshot.hits[hit.key()] += hit.value();
    }
    snapshot.since = since;
    return snapshot;
}

} // namespace zoradur
