#include "SocketIdentifier.h"

#include "Models/TrafficRoute.h"

#include <QHostAddress>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// IPv4 from 224.0.0.0 on is multicast, reserved or broadcast.
bool isUnusableAddress(QStringView text)
{
    if (isNonRoutableAddress(text))
        return true;
    const QHostAddress address(text.toString());
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return address.toIPv4Address() >= 0xE0000000u || (address.toIPv4Address() >> 24) == 0;
    return false;
}

} // namespace

std::optional<SocketIdentifier> parseSocketIdentifier(QStringView identifier)
{
    const qsizetype mark = identifier.indexOf(u"<->");
    const qsizetype blank = identifier.indexOf(u' ');
    if (mark < 0 || blank < 0 || blank > mark)
        return std::nullopt;
    const QStringView protocol = identifier.first(blank);
    const SocketEndpoint remote =
        parseSocketEndpoint(identifier.sliced(mark + 3), protocol.endsWith(u'6'));
    if (remote.address.isEmpty() || remote.address == u"*" || remote.port.isEmpty()
        || remote.port == u"*" || isUnusableAddress(remote.address))
        return std::nullopt;
    return SocketIdentifier{remote.address.toString(), remote.port.toString(),
                            protocol.startsWith(u"udp") ? u"UDP"_s : u"TCP"_s};
}

} // namespace zoradur
