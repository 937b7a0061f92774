#pragma once

#include "Models/Date.h"
#include "Agents/AgentEvent.h"
#include "Awake/AwakeRelayRequest.h"
#include "Models/Result.h"
#include "PowerWire/LidHoldStatus.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// What the command relay reads and asks of the work-session store: the running keep-awake,
// the running agent sessions, and the lid-closed holds of command-line processes.
class RelaySessions
{
public:
    virtual ~RelaySessions() = default;

    // The running keep-awake's text; none when none runs.
    virtual std::optional<QString> modeDescription() const = 0;
    // The running keep-awake was started by the plugged-in condition.
    virtual bool awakeByPower() const = 0;
    // The titles of the running agent sessions, oldest start first.
    virtual QStringList agentSessionTitles() const = 0;
    // The lid-closed setting is on.
    virtual bool allowLidClosed() const = 0;
    // Records the owner's request and gives the store's lid request; none, changing nothing,
    // when the owner is not above 0, the setting is off or `until` is not after `now`.
    virtual std::optional<LidLease> addLidOwner(qint32 owner, Date until, const QString &reason,
                                                Date now) = 0;
    virtual void removeLidOwner(qint32 owner, Date now) = 0;
    // The plugged-in hold and the display choice.
    virtual bool awakeOnPower() const = 0;
    virtual bool keepDisplayOn() const = 0;
    virtual void setAwakeOnPower(bool on) = 0;
    virtual void setKeepDisplayOn(bool on) = 0;
    // One hook event of an agent.
    virtual void handleAgentEvent(const AgentEvent &event) = 0;
    // Starts the hold a command-line process asked for; the running hold's text, or the
    // refusal to show.
    virtual Result<QString> startHold(const AwakeRelayRequest &request, Date now) = 0;
};

// What the command relay asks of the client of the power helper, which holds the lid-closed
// keep-awake.
class RelayLidHelper
{
public:
    enum class Registration { notRegistered, enabled, requiresApproval, notFound };

    virtual ~RelayLidHelper() = default;

    // Reads the helper's registration again.
    virtual void refresh() = 0;
    virtual Registration status() const = 0;
    // Brings the helper in line with the wanted lease and waits for its reply (a few seconds
    // at most); `done` runs once, later, unless the context goes first.
    virtual void syncAndWait(QObject *context, std::function<void()> done) = 0;
    // The helper's last reported status.
    virtual std::optional<LidHoldStatus> held() const = 0;
    // Why the helper does not hold the wanted lease, when known.
    virtual std::optional<QString> refusalText() const = 0;
    virtual std::optional<QString> error() const = 0;
};

} // namespace zoradur
