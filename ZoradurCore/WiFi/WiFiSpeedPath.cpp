#include "WiFiSpeedPath.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

std::optional<QString> WiFiSpeedPath::hashAccessPoint(const QString &bssid)
{
    const QString lowered = bssid.toLower();
    if (lowered.size() != 17 || lowered == "00:00:00:00:00:00"_L1)
        return std::nullopt;
    const QStringList parts = lowered.split(u':');
    if (parts.size() != 6)
        return std::nullopt;
    for (const QString &part : parts) {
        if (part.size() != 2)
            return std::nullopt;
        for (const QChar character : part) {
            if (!(character >= u'0' && character <= u'9') && !(character >= u'a' && character <= u'f'))
                return std::nullopt;
        }
    }
    const QByteArray digest =
        QCryptographicHash::hash(lowered.toUtf8(), QCryptographicHash::Sha256).left(12);
    return QString::fromLatin1(digest.toHex());
}

} // namespace zoradur
