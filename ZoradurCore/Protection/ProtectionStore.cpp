#include "ProtectionStore.h"

#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionIndex.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"

#include <QFile>

#include <algorithm>

namespace zoradur {

namespace {

QSet<QString> normalizedSet(const QStringList &hosts)
{
    QSet<QString> result;
    for (const QString &host : hosts) {
        if (std::optional<QString> normalized = HostName::normalize(host))
            result.insert(*normalized);
    }
    return result;
}

std::optional<Date> updatedOf(const ProtectionState &state, const QString &id)
{
    const auto found = state.lists.constFind(id);
    return found == state.lists.constEnd() ? std::nullopt : found->updated;
}

} // namespace

ProtectionStore::ProtectionStore(ProtectionUpdater updater, UserDefaults &defaults,
                                 const Clock &clock, Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_updater(std::move(updater))
    , m_defaults(defaults)
    , m_clock(clock)
    , m_calendar(std::move(calendar))
    , m_state(m_updater.loadState())
    , m_index(ProtectionIndex::open(m_updater.indexFile()))
    , m_limiter(ProtectionNoticeLimiter::load(defaults))
{ }

ProtectionStore::~ProtectionStore() = default;

bool ProtectionStore::update(const QList<ProtectionList> &lists, const QStringList &knownHosts,
                             bool force)
{
    if (m_updating || lists.isEmpty())
        return false;
    m_updating = true;
    Q_EMIT updatingChanged();

    const Cycle cycle{lists, knownHosts, m_state};
    const Date now = m_clock.now();
    // The queue is drained before the store goes, so the store outlives every job; a result
    // that arrives after it went is dropped with its posted call.
    m_queue.async([store = this, updater = m_updater, cycle, force, now] {
        const ProtectionState fresh = updater.update(cycle.lists, force, now);
        QSet<QString> stored;
        for (const ProtectionList &list : cycle.lists) {
            if (QFile::exists(updater.listFile(list.id)))
                stored.insert(list.id);
        }
        QMetaObject::invokeMethod(
            store, [store, cycle, fresh, stored] { store->downloaded(cycle, fresh, stored); },
            Qt::QueuedConnection);
    });
    return true;
}

void ProtectionStore::downloaded(const Cycle &cycle, const ProtectionState &fresh,
                                 const QSet<QString> &stored)
{
    const QSet<QString> known = normalizedSet(cycle.knownHosts);
    if (!m_indexedKnownHosts && m_index)
        recognizeKnownHosts(known);
    if (isCurrent(cycle, fresh, stored, known)) {
        setState(fresh);
        finish();
        return;
    }

    const Date now = m_clock.now();
    m_queue.async([store = this, updater = m_updater, cycle, known, now] {
        std::shared_ptr<const ProtectionIndex> index =
            updater.buildIndex(cycle.lists, cycle.knownHosts, now);
        QMetaObject::invokeMethod(
            store, [store, index, known] { store->built(index, known); }, Qt::QueuedConnection);
    });
}

void ProtectionStore::built(const std::shared_ptr<const ProtectionIndex> &index,
                            const QSet<QString> &known)
{
    // A failed build keeps the index in force: there is never a moment without one.
    if (index) {
        m_index = index;
        m_indexedKnownHosts = known;
        Q_EMIT indexChanged();
    }
    setState(m_updater.loadState());
    finish();
}

// After a start the index on disk is reused when its agent-known list is exactly the hosts
// known now; without this the first cycle of every run would rebuild it.
void ProtectionStore::recognizeKnownHosts(const QSet<QString> &known)
{
    const QList<ProtectionIndex::Slot> &slots = m_index->slots();
    const auto slot = std::find_if(slots.begin(), slots.end(), [](const ProtectionIndex::Slot &s) {
        return s.id == ProtectionUpdater::knownHostsID;
    });
    if (known.isEmpty()) {
        if (slot == slots.end())
            m_indexedKnownHosts = known;
        return;
    }
    if (slot == slots.end() || slot->entries != known.size())
        return;
    const ProtectionCategories categories{ProtectionCategory::known};
    for (const QString &host : known) {
        if (!m_index->match(host, std::nullopt, categories))
            return;
    }
    m_indexedKnownHosts = known;
}

bool ProtectionStore::isCurrent(const Cycle &cycle, const ProtectionState &fresh,
                                const QSet<QString> &stored, const QSet<QString> &known) const
{
    if (!m_index || !m_indexedKnownHosts || *m_indexedKnownHosts != known)
        return false;
    for (const ProtectionList &list : cycle.lists) {
        // A new copy of any list changes what the index must hold.
        if (updatedOf(cycle.previous, list.id) != updatedOf(fresh, list.id))
            return false;
    }
    QSet<QString> indexedIDs;
    for (const ProtectionIndex::Slot &slot : m_index->slots()) {
        if (slot.id != ProtectionUpdater::knownHostsID)
            indexedIDs.insert(slot.id);
    }
    // Held against the lists that have a copy, not all lists in force: a list that has never
    // downloaded cannot be in any index, and would otherwise force a full rebuild every cycle.
    return indexedIDs == stored;
}

void ProtectionStore::setState(const ProtectionState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ProtectionStore::finish()
{
    m_updating = false;
    Q_EMIT updatingChanged();
    Q_EMIT cycleFinished();
}

ProtectionStore::Summary ProtectionStore::summary(const QList<ProtectionList> &lists) const
{
    Summary summary;
    for (const ProtectionList &list : lists) {
        const auto found = m_state.lists.constFind(list.id);
        if (found == m_state.lists.constEnd())
            continue;
        summary.entries += found->entries;
        const std::optional<Date> confirmed = found->verified ? found->verified : found->updated;
        if (confirmed && (!summary.oldest || *confirmed < *summary.oldest))
            summary.oldest = confirmed;
        if (found->error)
            summary.problems.append(list.name + u": " + *found->error);
    }
    return summary;
}

bool ProtectionStore::forget(const QString &listID)
{
    if (!ProtectionUpdater::isSafeListID(listID))
        return false;
    m_queue.async([store = this, updater = m_updater, listID] {
        updater.forget(listID);
        const ProtectionState state = updater.loadState();
        QMetaObject::invokeMethod(
            store, [store, state] { store->setState(state); }, Qt::QueuedConnection);
    });
    return true;
}

bool ProtectionStore::shouldNotify(const QString &app, const QString &host, Date now)
{
    const ProtectionNoticeLimiter before = m_limiter;
    const bool notify = m_limiter.consult(app, host, now, m_calendar);
    // A failed save does not hold the notice back: at worst a second one follows that day.
    if (notify)
        (void)m_limiter.save(m_defaults);
    if (m_limiter != before)
        Q_EMIT limiterChanged();
    return notify;
}

Result<qsizetype> ProtectionStore::forgetNotices(const HistoryAction &action, Date now)
{
    // Records that do not decode are evidence to keep, not to overwrite.
    if (const auto stored = ProtectionNoticeLimiter::stored(m_defaults); !stored)
        return Result<qsizetype>::failure(stored.message());
    const qsizetype removed = m_limiter.forget(action, now, m_calendar);
    if (removed > 0) {
        Q_EMIT limiterChanged();
        if (const Result<void> saved = m_limiter.save(m_defaults); !saved)
            return Result<qsizetype>::failure(saved.message());
    }
    return removed;
}

} // namespace zoradur
