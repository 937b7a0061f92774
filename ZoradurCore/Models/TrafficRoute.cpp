#include "TrafficRoute.h"


#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using IPv4 = std::array<int, 4>;

// Exactly four groups of one to three decimal digits, each at most 255. Anything else is
// left to the IPv6 rules.
std::optional<IPv4> parseDottedIPv4(QStringView text)
{
    IPv4 groups {};
    qsizetype group = 0;
    int digits = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c == u'.') {
            if (digits == 0 || group == 3)
                return std::nullopt;
            groups[group++] = value;
            digits = 0;
            value = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || digits == 3)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        ++digits;
        if (value > 255)
            return std::nullopt;
    }
    if (digits == 0 || group != 3)
        return std::nullopt;
    groups[3] = value;
    return groups;
}

bool isNonRoutableIPv4(const IPv4 &a)
{
    return a[0] == 127 || a[0] >= 224 || (a[0] == 169 && a[1] == 254)
        || (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0);
}

bool isPrivateIPv4(const IPv4 &a)
{
    return a[0] == 10 || (a[0] == 192 && a[1] == 168) || (a[0] == 172 && a[1] >= 16 && a[1] <= 31);
}

} // namespace

const QSet<QString> &discoveryPorts()
{
    static const QSet<QString> ports {u"5353"_s, u"5355"_s, u"1900"_s, u"137"_s, u"138"_s,
                                      u"67"_s,   u"68"_s,   u"546"_s,  u"547"_s, u"3702"_s};
    return ports;
}

SocketEndpoint parseSocketEndpoint(QStringView endpoint, bool dotForm)
{
    const qsizetype separator = endpoint.lastIndexOf(dotForm ? u'.' : u':');
    if (separator < 0)
        return {endpoint, {}};
    QStringView address = endpoint.first(separator);
    const QStringView port = endpoint.sliced(separator + 1);
    if (const qsizetype zone = address.indexOf(u'%'); zone >= 0)
        address = address.first(zone);
    if (address.startsWith(u"::ffff:"))
        address = address.sliced(7);
    return {address, port};
}

bool isNonRoutableAddress(QStringView address)
{
    if (const std::optional<IPv4> ipv4 = parseDottedIPv4(address))
        return isNonRoutableIPv4(*ipv4);
    return isNonRoutableIPv6(address);
}

bool isLocalAddress(QStringView address)
{
    if (const std::optional<IPv4> ipv4 = parseDottedIPv4(address))
        return isNonRoutableIPv4(*ipv4) || isPrivateIPv4(*ipv4);
    return isNonRoutableIPv6(address) || isUniqueLocalIPv6(address);
}

bool isNonRoutableIPv6(QStringView address)
{
    if (address == u"::1" || address == u"::")
        return true;
    if (address.size() < 2 || address[0].toLower() != u'f')
        return false;
    const QChar second = address[1].toLower();
    if (second == u'f')
        return true;
    if (second != u'e' || address.size() < 3)
        return false;
    const QChar third = address[2].toLower();
    return third == u'8' || third == u'9' || third == u'a' || third == u'b';
}

bool isUniqueLocalIPv6(QStringView address)
{
    if (address.size() < 2 || address[0].toLower() != u'f')
        return false;
    const QChar second = address[1].toLower();
    return second == u'c' || second == u'd';
}

} // namespace zoradur
