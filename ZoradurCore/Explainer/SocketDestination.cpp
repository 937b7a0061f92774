#include "SocketDestination.h"

#include "PlausibleHost.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A whole decimal number from 1 to 65535, an optional sign and leading zeros allowed.
bool isPortNumber(QStringView text)
{
    // A negative number is never in range.
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), 100'000);
    }
    return !negative && value >= 1 && value <= 65535;
}

} // namespace

QString SocketDestination::id() const
{
    return QString::number(pid) + u':' + transport + u':' + endpoint;
}

std::optional<std::pair<QString, QString>> SocketDestination::remote() const
{
    if (!endpoint.contains(u"->"_s))
        return std::nullopt;
    const QString side = endpoint.split(u"->"_s).constLast();
    const qsizetype colon = side.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QStringView host = QStringView(side).first(colon);
    while (host.startsWith(u'[') || host.startsWith(u']'))
        host = host.sliced(1);
    while (host.endsWith(u'[') || host.endsWith(u']'))
        host.chop(1);
    if (!isPlausibleHost(host))
        return std::nullopt;
    const QString port = side.sliced(colon + 1);
    if (!isPortNumber(port))
        return std::nullopt;
    return std::pair(host.toString(), port);
}

bool SocketDestination::byID(const SocketDestination &a, const SocketDestination &b)
{
    return a.id() < b.id();
}

} // namespace zoradur
