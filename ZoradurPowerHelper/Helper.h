#pragma once

#include "NetworkSettings.h"
#include "PowerWire/LidKeeper.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

class Clock;

// The power helper's service: every call of the app, the 10-second tick, SIGTERM and the
// restart recovery, run one at a time on the helper's thread. Each call arrives on its own
// connection, so the hold's owner is the user of the last hold request, and the app counts as
// gone once its hold has not been renewed for a minute (it renews every 20 seconds).
class Helper
{
public:
    Helper(LidKeeper &keeper, NetworkSettings &network, const Clock &clock);

    // Once at start, before any call: a marker left by a helper that died while holding puts
    // the sleep setting back.
    void recover();
    // The answer to one call of `caller`: the reply's bytes. Never fails; a malformed
    // argument gets an answer too.
    QByteArray answer(const QString &method, const QByteArray &argument, quint32 caller);
    // The failsafes; true when the helper has been idle long enough to exit.
    bool tick();
    // SIGTERM: a hold in force ends and the setting goes back.
    void stop();

    // The answer to a call whose argument was over its method's limit, and so left unread.
    QByteArray oversized(const QString &method);

    QByteArray hold(const QByteArray &argument, quint32 caller);
    QByteArray release(const QString &reason);
    QByteArray status();
    QByteArray setDNS(const QByteArray &argument);
    QByteArray setDNSIfUnchanged(const QByteArray &argument);
    QByteArray renewAddress(const QString &interface);
    QByteArray setServiceOrder(const QByteArray &argument);

    std::optional<quint32> owner() const { return m_owner; }

    static constexpr double tickSeconds = 10;
    static constexpr double idleExitSeconds = 120;
    static constexpr double ownerGoneSeconds = 60;

private:
    // The app whose hold has not been renewed for a minute counts as gone.
    void noteAbsentOwner(Date now);
    QByteArray writeDNS(const QByteArray &argument);

    LidKeeper &m_keeper;
    NetworkSettings &m_network;
    const Clock &m_clock;
    std::optional<quint32> m_owner;
    Date m_lastUsed;
    std::optional<Date> m_lastHold;
};

} // namespace zoradur
