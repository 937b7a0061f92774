#include "SessionStore.h"

#include "LidHolding.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A waiting agent holds the lid closed this long at most.
constexpr double waitingHold = 1800;
// However long the person allows, one lid-closed episode ends after this many hours.
constexpr int episodeHoursLimit = 8;
constexpr Date distantFuture = Date::fromSecondsSince1970(std::numeric_limits<double>::max() / 4);

QString lowercasedFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

void SessionStore::syncLidRequest(Date now)
{
    m_waitingSince.removeIf([this](const auto &entry) {
        const auto session = m_agents.constFind(entry.key());
        return session == m_agents.cend() || session->state != AgentState::waitingForYou;
    });
    m_lidOwners.removeIf([&](const auto &entry) {
        return !(entry.value().until > now) || !m_dependencies.probe.alive
            || !m_dependencies.probe.alive(entry.key());
    });

    QList<Date> ends;
    QStringList reasons;
    if (m_allowLidClosed) {
        if (m_mode && m_lidClosedForAwake && !m_awakeByPower) {
            const AwakeMode::Timer *timer = m_mode->asTimer();
            ends.append(timer ? timer->until : distantFuture);
            reasons.append(tr("Awake %1").arg(lowercasedFirst(m_mode->untilText())));
        }
        if (m_keepAwakeForAgents) {
            for (const QString &key : agentKeysByStart()) {
                const WorkSession &session = m_agents[key];
                Date end = distantFuture;
                if (session.state == AgentState::stalled)
                    continue;
                if (session.state == AgentState::waitingForYou) {
                    const auto since = m_waitingSince.constFind(key);
                    if (!m_keepAwakeWhileWaiting || since == m_waitingSince.cend()
                        || !(now < since->addingSeconds(waitingHold)))
                        continue;
                    end = since->addingSeconds(waitingHold);
                }
                ends.append(end);
                const QString reason = tr("%1 working").arg(session.displayTitle());
                if (!reasons.contains(reason))
                    reasons.append(reason);
            }
        }
        QList<LidOwner> owners = m_lidOwners.values();
        std::stable_sort(owners.begin(), owners.end(),
                         [](const LidOwner &a, const LidOwner &b) { return a.until < b.until; });
        for (const LidOwner &owner : owners) {
            ends.append(owner.until);
            reasons.append(owner.reason);
        }
    }

    std::optional<LidLease> request;
    if (ends.isEmpty()) {
        m_lidSince.reset();
    } else {
        const Date latest = *std::max_element(ends.cbegin(), ends.cend());
        if (!m_lidSince)
            m_lidSince = now;
        const Date cap =
                m_lidSince->addingSeconds(3600.0 * std::min(m_lidMaxHours, episodeHoursLimit));
        const Date end = std::min(latest, cap);
        if (end > now)
            request = LidLease{end, reasons.join(u", "_s), m_lidBatteryFloor, m_lidOnlyOnAC};
    }
    if (request == m_lidRequest)
        return;
    m_lidRequest = request;
    Q_EMIT lidRequestChanged();
    pushLidRequest();
}

} // namespace zoradur
