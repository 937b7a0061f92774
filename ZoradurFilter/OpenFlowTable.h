#pragma once

#include "FilterModel/FilterFlow.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

// The flows the filter let through that a policy change may still cut, each with the facts
// it was judged by. Flows are held weakly: one the source has released is gone and is pruned
// when room is needed or the table is read. Generic over the flow so tests can use anything
// shared. Safe from any thread; no operation calls out while it holds the lock.
template<typename Flow>
class OpenFlowTable
{
public:
    struct Entry
    {
        QUuid id;
        std::weak_ptr<const Flow> flow;
        FilterFlow info;
        QByteArray token;
        std::optional<QString> team; // claimed by the app's signature, unchecked
    };

    // A capacity below 1 becomes 1.
    explicit OpenFlowTable(qsizetype capacity)
        : m_capacity(std::max<qsizetype>(capacity, 1))
    { }

    qsizetype capacity() const { return m_capacity; }

    // Entries are shared and never changed in place, so reading the table copies pointers.
    using EntryPointer = std::shared_ptr<const Entry>;

    // False when the table stays full after the released flows are pruned. An entry of the
    // same identifier is replaced.
    bool insert(const std::shared_ptr<const Flow> &flow, const QUuid &id, const FilterFlow &info,
                const QByteArray &token, const std::optional<QString> &team)
    {
        const std::lock_guard guard(m_lock);
        if (!m_entries.contains(id) && m_entries.size() >= m_capacity) {
            prune();
            if (m_entries.size() >= m_capacity)
                return false;
        }
        m_entries.insert(id, std::make_shared<const Entry>(Entry{id, flow, info, token, team}));
        return true;
    }

    bool contains(const QUuid &id) const
    {
        const std::lock_guard guard(m_lock);
        return m_entries.contains(id);
    }

    // Released flows included.
    qsizetype count() const
    {
        const std::lock_guard guard(m_lock);
        return m_entries.size();
    }

    // Prunes the released flows and returns the others, in no particular order.
    QList<EntryPointer> open()
    {
        const std::lock_guard guard(m_lock);
        prune();
        return m_entries.values();
    }

    void remove(const QUuid &id)
    {
        const std::lock_guard guard(m_lock);
        m_entries.remove(id);
    }

    void setHost(const QString &host, const QUuid &id)
    {
        const std::lock_guard guard(m_lock);
        if (const auto entry = m_entries.find(id); entry != m_entries.end()) {
            auto changed = std::make_shared<Entry>(**entry);
            changed->info.host = host;
            *entry = std::move(changed);
        }
    }

private:
    void prune()
    {
        m_entries.removeIf([](const auto &entry) { return entry.value()->flow.expired(); });
    }

    const qsizetype m_capacity;
    mutable std::mutex m_lock;
    QHash<QUuid, EntryPointer> m_entries;
};

} // namespace zoradur
