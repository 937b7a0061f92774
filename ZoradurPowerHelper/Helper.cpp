#include "Helper.h"

#include "Models/JsonCoding.h"
#include "Platform/Clock.h"
#include "PowerWire/DNSHelperWire.h"
#include "PowerWire/LidServiceProtocol.h"
#include "PowerWire/LidText.h"
#include "PowerWire/LidWire.h"
#include "PowerWire/ServiceOrder.h"

#include <QSet>

namespace zoradur {

namespace P = LidServiceProtocol;

namespace {

QByteArray encoded(const LidHoldStatus &status)
{
    const Result<QByteArray> bytes = LidWire::encode(status);
    return bytes ? *bytes : QByteArrayLiteral("{}");
}

QByteArray encoded(const DNSHelperReply &reply)
{
    const Result<QByteArray> bytes = DNSHelperWire::encode(reply);
    return bytes ? *bytes : QByteArrayLiteral("{}");
}

QByteArray refused(const QString &message)
{
    return encoded(DNSHelperReply{false, message, true});
}

QByteArray toolReply(const NetworkSettings::Outcome &outcome)
{
    if (outcome.ok)
        return encoded(DNSHelperReply{true, {}, false});
    return encoded(DNSHelperReply{false, outcome.message.left(300), false});
}

QString unavailable()
{
    return QStringLiteral("The network settings aren’t available: NetworkManager isn’t running.");
}

} // namespace

Helper::Helper(LidKeeper &keeper, NetworkSettings &network, const Clock &clock)
    : m_keeper(keeper)
    , m_network(network)
    , m_clock(clock)
    , m_lastUsed(clock.now())
{
}

void Helper::recover()
{
    m_keeper.recover(m_clock.now());
}

QByteArray Helper::answer(const QString &method, const QByteArray &argument, quint32 caller)
{
    const QString text = QString::fromUtf8(argument);
    if (method == P::hold)
        return hold(argument, caller);
    if (method == P::release)
        return release(text);
    if (method == P::status)
        return status();
    if (method == P::setDNS)
        return setDNS(argument);
    if (method == P::setDNSIfUnchanged)
        return setDNSIfUnchanged(argument);
    if (method == P::renewAddress)
        return renewAddress(text);
    if (method == P::setServiceOrder)
        return setServiceOrder(argument);
    return QByteArrayLiteral("{}");
}

QByteArray Helper::oversized(const QString &method)
{
    // Each method answers as it answers an argument it cannot read; one that takes no
    // argument reads as a request for the status.
    const QByteArray unreadable(P::orderLimit + 1, ' ');
    if (method == P::release || method == P::status)
        return encoded(m_keeper.status());
    return answer(method, unreadable, 0);
}

void Helper::noteAbsentOwner(Date now)
{
    if (m_keeper.status().lease && m_lastHold && now.secondsSince(*m_lastHold) >= ownerGoneSeconds)
        m_keeper.disconnect(*m_lastHold);
}

bool Helper::tick()
{
    const Date now = m_clock.now();
    noteAbsentOwner(now);
    if (m_keeper.check(now).lease)
        return false;
    return now.secondsSince(m_lastUsed) > idleExitSeconds;
}

void Helper::stop()
{
    if (m_keeper.status().lease)
        m_keeper.end(LidKeeper::Reasons::helperStopped.toString(), m_clock.now());
}

QByteArray Helper::hold(const QByteArray &argument, quint32 caller)
{
    const Result<LidLease> lease =
        argument.size() > P::holdLimit ? Result<LidLease>::failure({}) : LidWire::decodeLease(argument);
    if (!lease)
        return encoded(m_keeper.status());
    const Date now = m_clock.now();
    m_lastUsed = now;
    m_lastHold = now;
    const LidHoldStatus status = m_keeper.hold(*lease, now);
    m_owner = status.lease ? std::optional(caller) : std::nullopt;
    return encoded(status);
}

QByteArray Helper::release(const QString &reason)
{
    const Date now = m_clock.now();
    m_lastUsed = now;
    m_owner.reset();
    if (!m_keeper.status().lease)
        return encoded(m_keeper.status());
    return encoded(m_keeper.end(LidText::firstCharacters(reason, 80), now));
}

QByteArray Helper::status()
{
    const Date now = m_clock.now();
    noteAbsentOwner(now);
    return encoded(m_keeper.check(now));
}

QByteArray Helper::setDNS(const QByteArray &argument)
{
    m_lastUsed = m_clock.now();
    return writeDNS(argument);
}

QByteArray Helper::setDNSIfUnchanged(const QByteArray &argument)
{
    const Result<DNSHelperRequest> request = argument.size() > P::dnsLimit
        ? Result<DNSHelperRequest>::failure({})
        : DNSHelperWire::decodeRequest(argument);
    if (!request || !request->expectedServers)
        return refused(QStringLiteral("Missing expected DNS settings."));
    return setDNS(argument);
}

QByteArray Helper::writeDNS(const QByteArray &argument)
{
    const Result<DNSHelperRequest> request = argument.size() > P::dnsLimit
        ? Result<DNSHelperRequest>::failure({})
        : DNSHelperWire::decodeRequest(argument);
    if (!request)
        return refused(QStringLiteral("Unreadable DNS request."));
    if (!m_network.available())
        return refused(unavailable());
    if (!request->arguments(m_network.services().value_or(QStringList{})))
        return refused(
            QStringLiteral("Zoradur’s helper only sets a listed network service’s DNS to IP addresses."));
    if (request->expectedServers) {
        const std::optional<QStringList> current = m_network.dnsServers(request->service);
        const QSet<QString> expected(request->expectedServers->begin(), request->expectedServers->end());
        if (!current || QSet<QString>(current->begin(), current->end()) != expected)
            return refused(QStringLiteral("The service’s DNS settings changed."));
    }
    return toolReply(m_network.setDNS(request->service, request->servers));
}

QByteArray Helper::renewAddress(const QString &interface)
{
    m_lastUsed = m_clock.now();
    if (!m_network.available())
        return encoded(DNSHelperReply{false, unavailable(), std::nullopt});
    // Interface names are at most 15 bytes; anything else is no interface of this computer.
    if (interface.isEmpty() || interface.toUtf8().size() > 15 || !m_network.interfaces().contains(interface))
        return encoded(DNSHelperReply{
            false, QStringLiteral("Zoradur’s helper only renews a listed network interface."), std::nullopt});
    if (!m_network.renewAddress(interface))
        return encoded(DNSHelperReply{false, QStringLiteral("The system refused to renew the address."), std::nullopt});
    return encoded(DNSHelperReply{true, {}, std::nullopt});
}

QByteArray Helper::setServiceOrder(const QByteArray &argument)
{
    m_lastUsed = m_clock.now();
    const Result<ServiceOrderRequest> request = argument.size() > P::orderLimit
        ? Result<ServiceOrderRequest>::failure({})
        : ServiceOrderRequest::decode(argument);
    if (!request)
        return refused(QStringLiteral("Unreadable service order request."));
    if (!m_network.available())
        return refused(unavailable());
    const std::optional<QStringList> current = m_network.serviceOrder();
    if (!current)
        return refused(QStringLiteral("Couldn’t read the service order."));
    if (!ServiceOrder::reorderArguments(*current, request->order, request->expected))
        return refused(QStringLiteral("The service order changed, or the request names other services."));
    const NetworkSettings::Outcome outcome = m_network.setServiceOrder(request->order);
    if (!outcome.ok)
        return toolReply(outcome);
    if (m_network.serviceOrder() != request->order)
        return encoded(DNSHelperReply{false, QStringLiteral("The system didn’t take the new service order."), false});
    return encoded(DNSHelperReply{true, {}, false});
}

} // namespace zoradur
