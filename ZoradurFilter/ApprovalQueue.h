#pragma once

#include "RepeatingTimer.h"

#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/PendingApproval.h"
#include "Models/Date.h"
#include "Platform/Clock.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

// The flows held for the person's answer, one pending approval per user, app and site, and
// the answers of the last 30 seconds, so that flows that follow an answer are not asked
// again. It also notes when each user's app last looked, so that flows are held only while
// someone watches. Every operation takes the lock for itself alone, and held flows are
// resumed only after it is released. Generic over the held flow so tests can hold anything.
template<typename Flow>
class ApprovalQueue
{
public:
    struct Key
    {
        quint32 uid = 0;
        QString app;
        std::optional<QString> site;

        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.uid, key.app, key.site.has_value(),
                              key.site.value_or(QString()));
        }
    };

    struct Held
    {
        Flow flow;
        PendingApproval::Destination destination;
        Date at;
    };

    struct Entry
    {
        PendingApproval approval;
        QList<Held> flows;
    };

    using Resume = std::function<void(const Flow &flow, bool allowed)>;

    static constexpr double watchWindow = 15;
    static constexpr double answerLifetime = 30;
    static constexpr double holdLimit = 60;
    static constexpr double idleLimit = 1800;
    static constexpr qsizetype keysPerUser = 50;
    static constexpr qsizetype destinationLimit = 20;
    static constexpr qsizetype answerLimit = 64;
    static constexpr std::chrono::milliseconds expiryInterval{5000};

    // The clock must outlive the queue. Without the timer, expiry runs only when the owner
    // calls expire(), as tests do.
    explicit ApprovalQueue(const Clock &clock, bool expiryTimer = true)
        : m_clock(clock)
        , m_expiryTimer(expiryTimer)
    { }

    ~ApprovalQueue() { stopTimer(); }

    // How held flows are released; set once, before the first hold.
    void setResume(Resume resume)
    {
        const std::lock_guard guard(m_lock);
        m_resume = std::move(resume);
    }

    static Key keyOf(const PendingApproval &approval)
    {
        return Key{approval.uid, approval.app, approval.site};
    }

    // Whether the user's app fetched the pending approvals within the last 15 seconds.
    bool isWatched(quint32 uid) const
    {
        const Date now = m_clock.now();
        const std::lock_guard guard(m_lock);
        const auto asked = m_lastAsked.constFind(uid);
        return asked != m_lastAsked.cend() && now.secondsSince(*asked) < watchWindow;
    }

    // The user's answer for a whole app, while it is less than 30 seconds old.
    std::optional<bool> recentDecision(const Key &key) const
    {
        const Date now = m_clock.now();
        const std::lock_guard guard(m_lock);
        const auto decided = m_decided.constFind(key);
        if (decided == m_decided.cend() || now.secondsSince(decided->at) >= answerLifetime)
            return std::nullopt;
        return decided->allowed;
    }

    // The newest site answer of the user for the app, less than 30 seconds old, that covers
    // the destination.
    std::optional<bool> recentAnswer(quint32 uid, const QString &app,
                                     const PendingApproval::Destination &destination) const
    {
        const Date now = m_clock.now();
        const std::lock_guard guard(m_lock);
        for (auto answer = m_answers.crbegin(); answer != m_answers.crend(); ++answer) {
            if (answer->uid == uid && answer->answer.app == app
                && now.secondsSince(answer->at) < answerLifetime
                && answer->answer.covers(destination))
                return answer->answer.allowed;
        }
        return std::nullopt;
    }

    // Whether the key is queued or the user has fewer than 50 keys queued.
    bool hasRoom(const Key &key) const
    {
        const std::lock_guard guard(m_lock);
        if (m_entries.contains(key))
            return true;
        const auto ofUser = std::count_if(m_entries.keyBegin(), m_entries.keyEnd(),
                                          [&](const Key &queued) { return queued.uid == key.uid; });
        return ofUser < keysPerUser;
    }

    // True when the flow is now held; false when a recent answer already settles it and
    // `consultRecent` asked to look.
    bool hold(const Flow &flow, const PendingApproval &approval, bool consultRecent)
    {
        const std::lock_guard guard(m_lock);
        const Date now = m_clock.now();
        const Key key = keyOf(approval);
        if (consultRecent && isSettled(key, approval, now))
            return false;

        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            found = m_entries.insert(key, Entry{approval, {}});
        } else {
            PendingApproval &stored = found->approval;
            ++stored.requests;
            stored.last = now;
            for (const PendingApproval::Destination &destination : approval.destinations) {
                if (!stored.destinations.contains(destination)
                    && stored.destinations.size() < destinationLimit) {
                    stored.destinations.append(destination);
                    stored.approvalID = QUuid::createUuid();
                }
            }
        }
        found->flows.append(Held{flow,
                                 approval.destinations.isEmpty()
                                     ? PendingApproval::Destination{}
                                     : approval.destinations.first(),
                                 now});
        found->approval.waiting = found->flows.size();
        startTimer();
        return true;
    }

    // The user's pending approvals, oldest first; notes that the user watches.
    QList<PendingApproval> pending(quint32 uid, Date now)
    {
        const std::lock_guard guard(m_lock);
        m_lastAsked.insert(uid, now);
        QList<PendingApproval> approvals;
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.approval.uid == uid)
                approvals.append(entry.approval);
        }
        std::stable_sort(approvals.begin(), approvals.end(),
                         [](const PendingApproval &a, const PendingApproval &b) {
                             return a.first < b.first;
                         });
        return approvals;
    }

    // True when the answer settled a queued entry. An answer naming another form of the
    // question than the one queued now is refused.
    bool answer(const ApprovalAnswer &answer, quint32 uid, Date now)
    {
        QList<Flow> released;
        Resume resume;
        {
            const std::lock_guard guard(m_lock);
            const Key key{uid, answer.app, answer.site};
            const auto found = m_entries.find(key);
            if (found == m_entries.end())
                return false;
            if (answer.approvalID && answer.approvalID != found->approval.approvalID)
                return false;
            if (answer.site) {
                released = settleSite(found, answer);
                m_answers.append(RecentAnswer{uid, answer, now});
                while (m_answers.size() > answerLimit)
                    m_answers.removeFirst();
            } else {
                for (const Held &held : std::as_const(found->flows))
                    released.append(held.flow);
                m_entries.erase(found);
                m_decided.insert(key, Decision{answer.allowed, now});
            }
            resume = m_resume;
        }
        for (const Flow &flow : std::as_const(released))
            resume(flow, answer.allowed);
        return true;
    }

    // The expiry step: releases, as not allowed, flows held for 60 seconds or more, removes
    // entries idle for 30 minutes, and forgets answers 30 seconds old.
    void expire(Date now)
    {
        QList<Flow> expired;
        Resume resume;
        {
            const std::lock_guard guard(m_lock);
            for (auto entry = m_entries.begin(); entry != m_entries.end();) {
                QList<Held> kept;
                for (const Held &held : std::as_const(entry->flows)) {
                    if (now.secondsSince(held.at) >= holdLimit)
                        expired.append(held.flow);
                    else
                        kept.append(held);
                }
                if (kept.isEmpty() && now.secondsSince(entry->approval.last) > idleLimit) {
                    entry = m_entries.erase(entry);
                    continue;
                }
                entry->flows = kept;
                entry->approval.waiting = kept.size();
                ++entry;
            }
            m_decided.removeIf([&](const auto &decided) {
                return now.secondsSince(decided.value().at) >= answerLifetime;
            });
            m_answers.removeIf([&](const RecentAnswer &recent) {
                return now.secondsSince(recent.at) >= answerLifetime;
            });
            resume = m_resume;
        }
        for (const Flow &flow : std::as_const(expired))
            resume(flow, false);
    }

    // Whether the expiry timer runs; it starts with the first hold.
    bool isTimerRunning() const
    {
        const std::lock_guard guard(m_lock);
        return m_timer != nullptr;
    }

    // Stops the expiry timer, waiting for a tick under way. For the owner's tear-down.
    void stopTimer()
    {
        std::unique_ptr<RepeatingTimer> timer;
        {
            const std::lock_guard guard(m_lock);
            timer = std::move(m_timer);
        }
    }

private:
    struct Decision
    {
        bool allowed = false;
        Date at;
    };
    struct RecentAnswer
    {
        quint32 uid = 0;
        ApprovalAnswer answer;
        Date at;
    };

    using Entries = QHash<Key, Entry>;

    bool isSettled(const Key &key, const PendingApproval &approval, Date now) const
    {
        if (approval.site) {
            const PendingApproval::Destination destination = approval.destinations.isEmpty()
                ? PendingApproval::Destination{}
                : approval.destinations.first();
            return std::any_of(m_answers.cbegin(), m_answers.cend(), [&](const RecentAnswer &r) {
                return r.uid == approval.uid && r.answer.app == approval.app
                    && now.secondsSince(r.at) < answerLifetime && r.answer.covers(destination);
            });
        }
        const auto decided = m_decided.constFind(key);
        return decided != m_decided.cend() && now.secondsSince(decided->at) < answerLifetime;
    }

    // Releases the flows the answer covers; the others stay with a new form of the question.
    QList<Flow> settleSite(typename Entries::iterator entry, const ApprovalAnswer &answer)
    {
        QList<Flow> covered;
        QList<Held> others;
        for (const Held &held : std::as_const(entry->flows)) {
            if (answer.covers(held.destination))
                covered.append(held.flow);
            else
                others.append(held);
        }
        if (others.isEmpty()) {
            m_entries.erase(entry);
            return covered;
        }
        PendingApproval &approval = entry->approval;
        QList<PendingApproval::Destination> destinations;
        for (const PendingApproval::Destination &listed : std::as_const(approval.destinations)) {
            if (!answer.covers(listed))
                destinations.append(listed);
        }
        for (const Held &held : std::as_const(others)) {
            if (destinations.size() >= destinationLimit)
                break;
            if (!destinations.contains(held.destination))
                destinations.append(held.destination);
        }
        approval.destinations = destinations;
        approval.waiting = others.size();
        approval.approvalID = QUuid::createUuid();
        entry->flows = others;
        return covered;
    }

    // Under the lock.
    void startTimer()
    {
        if (m_timer || !m_expiryTimer)
            return;
        m_timer = std::make_unique<RepeatingTimer>(expiryInterval,
                                                   [this] { expire(m_clock.now()); });
    }

    const Clock &m_clock;
    const bool m_expiryTimer;
    mutable std::mutex m_lock;
    Entries m_entries;
    QHash<Key, Decision> m_decided;
    QList<RecentAnswer> m_answers;
    QHash<quint32, Date> m_lastAsked;
    Resume m_resume = [](const Flow &, bool) {};
    std::unique_ptr<RepeatingTimer> m_timer;
};

} // namespace zoradur
