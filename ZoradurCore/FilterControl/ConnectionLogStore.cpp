#include "ConnectionLogStore.h"

#include "Settings/SavedPreferences.h"

#include <algorithm>

namespace zoradur {

ConnectionLogStore::ConnectionLogStore(QObject *parent)
    : QObject(parent)
{ }

void ConnectionLogStore::apply(const ConnectionLogSnapshot &snapshot, Date now)
{
    QList<ConnectionLogEntry> recent;
    for (const ConnectionLogEntry &entry : snapshot.entries) {
        if (now.secondsSince(entry.last) < ConnectionLogSnapshot::window)
            recent.append(entry);
    }
    std::stable_sort(
        recent.begin(), recent.end(),
        [](const ConnectionLogEntry &a, const ConnectionLogEntry &b) { return a.last > b.last; });
    setEntries(std::move(recent));
    setSince(snapshot.since);
    if (m_updated != now) {
        m_updated = now;
        Q_EMIT updatedChanged();
    }
}

void ConnectionLogStore::clear()
{
    setEntries({});
    setSince(std::nullopt);
}

void ConnectionLogStore::setEntries(QList<ConnectionLogEntry> entries)
{
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
}

void ConnectionLogStore::setSince(const std::optional<Date> &since)
{
    if (since == m_since)
        return;
    m_since = since;
    Q_EMIT sinceChanged();
}

ConnectionLogRelay ConnectionLogRelay::make(const ConnectionLogStore &store,
                                            const SavedPreferences &preferences, bool filterActive)
{
    return ConnectionLogRelay{store.entries(), store.since(),
                              preferences.connectionLog.value_or(true),
                              preferences.connectionLogBrowsers.value_or(false), filterActive};
}

Result<QByteArray> ConnectionLogRelay::encoded() const
{
    // QJsonDocument writes keys sorted, which is the order the command-line tool shows.
    return json::encodeBytes(*this, {DateCoding::iso8601});
}

} // namespace zoradur
