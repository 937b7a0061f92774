#pragma once

#include <QHash>
#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <optional>

namespace zoradur {

// Per-flow state kept while the filter waits for more of a flow's bytes, bounded so that flows
// that never finish cannot grow it. Room is made only when a new key arrives at a full table:
// first by dropping entries older than `maxAge`, else the single oldest one. Dropped keys are
// remembered (as many as the table holds entries) so the caller can tell a flow whose state
// was dropped from one it never saw. A plain value without a lock; its owner guards it.
template<typename Key, typename Value>
class InspectionTable
{
public:
    struct Lookup
    {
        enum class Kind { active, expired, unknown };

        Kind kind = Kind::unknown;
        std::optional<Value> value; // only when active

        static Lookup active(Value value) { return {Kind::active, std::move(value)}; }
        static Lookup expired() { return {Kind::expired, std::nullopt}; }
        static Lookup unknown() { return {Kind::unknown, std::nullopt}; }

        bool operator==(const Lookup &) const = default;
    };

    // A capacity below 1 becomes 1.
    InspectionTable(qint64 capacity, double maxAge)
        : m_capacity(std::max<qint64>(capacity, 1))
        , m_maxAge(maxAge)
    { }

    qint64 capacity() const { return m_capacity; }
    double maxAge() const { return m_maxAge; }
    qint64 count() const { return m_entries.size(); }

    // Stores the value with `now` as its time, replacing any entry of the key, and returns how
    // many entries were dropped to make room (only ever for a new key at a full table). `now`
    // is on the caller's clock; the table only subtracts times.
    qint64 insert(Value value, const Key &key, double now)
    {
        qint64 dropped = 0;
        if (!m_entries.contains(key) && count() >= m_capacity)
            dropped = makeRoom(now);
        m_entries.insert(key, Entry{std::move(value), now});
        forgetExpired(key);
        return dropped;
    }

    // Active whatever the entry's age: entries age out only when an insert needs room.
    Lookup lookup(const Key &key) const
    {
        if (const auto entry = m_entries.constFind(key); entry != m_entries.cend())
            return Lookup::active(entry->value);
        if (m_expiredKeys.contains(key))
            return Lookup::expired();
        return Lookup::unknown();
    }

    // Forgets the key entirely: afterwards it is neither active nor expired.
    void remove(const Key &key)
    {
        m_entries.remove(key);
        forgetExpired(key);
    }

private:
    struct Entry
    {
        Value value;
        double added = 0;
    };

    qint64 makeRoom(double now)
    {
        qint64 dropped = 0;
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            // An entry exactly maxAge old stays.
            if (now - entry->added > m_maxAge) {
                const Key key = entry.key();
                entry = m_entries.erase(entry);
                rememberExpired(key);
                ++dropped;
            } else {
                ++entry;
            }
        }
        if (count() >= m_capacity) {
            const auto oldest =
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const Entry &a, const Entry &b) { return a.added < b.added; });
            const Key key = oldest.key();
            m_entries.erase(oldest);
            rememberExpired(key);
            ++dropped;
        }
        return dropped;
    }

    void rememberExpired(const Key &key)
    {
        if (m_expiredKeys.contains(key))
            return;
        m_expiredKeys.insert(key);
        m_expiredOrder.push_back(key);
        if (static_cast<qint64>(m_expiredOrder.size()) > m_capacity) {
            m_expiredKeys.remove(m_expiredOrder.front());
            m_expiredOrder.pop_front();
        }
    }

    // The order is scanned only for a key that is known to be in it.
    void forgetExpired(const Key &key)
    {
        if (!m_expiredKeys.remove(key))
            return;
        m_expiredOrder.erase(std::find(m_expiredOrder.begin(), m_expiredOrder.end(), key));
    }

    qint64 m_capacity;
    double m_maxAge;
    QHash<Key, Entry> m_entries;
    // The dropped keys, oldest first, and the same keys as a set for membership.
    std::deque<Key> m_expiredOrder;
    QSet<Key> m_expiredKeys;
};

} // namespace zoradur
