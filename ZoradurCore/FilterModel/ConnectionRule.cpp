#include "ConnectionRule.h"

#include "AddressRange.h"
#include "DomainPolicy.h"
#include "ProcessRuleKey.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QStringView stripped(QStringView text, QStringView characters)
{
    while (!text.isEmpty() && characters.contains(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> canonicalTransport(const std::optional<QString> &transport)
{
    if (!transport)
        return std::nullopt;
    QString lowered = transport->toLower();
    if (lowered == "tcp"_L1 || lowered == "udp"_L1)
        return lowered;
    return std::nullopt;
}

// Exact only narrows a name to itself; an address has no subdomains.
std::optional<bool> canonicalExact(std::optional<bool> exact, const QString &canonicalHost)
{
    if (exact == true && !AddressRange::parse(canonicalHost))
        return true;
    return std::nullopt;
}

} // namespace

ConnectionRule ConnectionRule::make(QString app, const QString &host, QString port,
                                    QString direction, bool allowed, QString profile,
                                    std::optional<Date> expires,
                                    const std::optional<QString> &transport,
                                    std::optional<bool> exact)
{
    QString canonicalHost = normalizeHost(host);
    std::optional<bool> canonicalExactness = canonicalExact(exact, canonicalHost);
    return ConnectionRule{
        QUuid::createUuid(),           std::move(app),    std::move(canonicalHost), std::move(port),
        std::move(direction),          allowed,           std::move(profile),       expires,
        canonicalTransport(transport), canonicalExactness};
}

ConnectionRule ConnectionRule::copy(const QString &newProfile) const
{
    return make(app, host, port, direction, allowed, newProfile, expires, transport, exact);
}

QString ConnectionRule::normalizeHost(const QString &host)
{
    const QString lowered = host.toLower();
    const QStringView value = stripped(lowered, u". ");
    // Only a text written as a range is rewritten; a bare address keeps the form it was
    // typed in.
    if (value.contains(u'/')) {
        if (const std::optional<AddressRange> range = AddressRange::parse(value))
            return range->masked().description();
    }
    return value.toString();
}

std::optional<QString> ConnectionRule::validDestination(const QString &text)
{
    const QString canonical = normalizeHost(text.startsWith("*."_L1) ? text.sliced(2) : text);
    if (const std::optional<AddressRange> range = AddressRange::parse(canonical)) {
        // A zero prefix would cover every address of the family.
        if (range->prefix == 0)
            return std::nullopt;
        return canonical;
    }
    if (canonical.contains(u'/'))
        return std::nullopt;
    if (DomainPolicy::entry(canonical) != canonical)
        return std::nullopt;
    return canonical;
}

bool ConnectionRule::isAddressRule() const
{
    return AddressRange::parse(host).has_value();
}

bool ConnectionRule::matches(const QString &flowApp, const QString &process,
                             const std::optional<QString> &flowHost,
                             const std::optional<QString> &flowAddress,
                             const std::optional<QString> &flowPort, const QString &flowDirection,
                             const std::optional<QString> &flowTransport, Date now) const
{
    if (!matchesAppAndScope(flowApp, process, flowPort, flowDirection, flowTransport, now))
        return false;
    if (const std::optional<AddressRange> range = AddressRange::parse(host)) {
        std::optional<QByteArray> bytes;
        if (flowAddress)
            bytes = AddressRange::addressBytes(*flowAddress);
        if (!bytes && flowHost)
            bytes = AddressRange::addressBytes(*flowHost);
        return bytes && range->contains(*bytes);
    }
    return matchesName(flowHost, flowAddress);
}

bool ConnectionRule::matchesAppAndScope(const QString &flowApp, const QString &process,
                                        const std::optional<QString> &flowPort,
                                        const QString &flowDirection,
                                        const std::optional<QString> &flowTransport, Date now) const
{
    // A rule stored under a process's short name also answers to its long name.
    if (app != flowApp
        && !(app.startsWith("process:"_L1)
             && ProcessRuleKey::keys(u"process:"_s + process).contains(app)))
        return false;
    if (expires && !(now < *expires))
        return false;
    if (!port.isEmpty() && flowPort != port)
        return false;
    if (direction != "any"_L1 && direction != flowDirection)
        return false;
    if (transport && flowTransport != transport)
        return false;
    return true;
}

bool ConnectionRule::matchesName(const std::optional<QString> &flowHost,
                                 const std::optional<QString> &flowAddress) const
{
    if (flowAddress && flowAddress->toLower() == host)
        return true;
    if (!flowHost)
        return false;
    const QString lowered = flowHost->toLower();
    const QStringView name = stripped(lowered, u".");
    if (name == host)
        return true;
    if (exact == true)
        return false;
    // A proper subdomain: the label boundary is required, so "notexample.com" is not below
    // "example.com".
    return name.size() > host.size() && name.endsWith(host)
        && name.at(name.size() - host.size() - 1) == u'.';
}

} // namespace zoradur
