#include "StateLease.h"

#include "PropertyList.h"

#include "Platform/BootSession.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

StateLease StateLease::issued(const QString &boot, double uptime)
{
    return StateLease{boot, (std::floor(uptime / length) + 2.0) * length};
}

bool StateLease::holds(const QString &currentBoot, double uptime) const
{
    if (!currentBoot.isEmpty() && !boot.isEmpty() && currentBoot != boot)
        return false;
    return until > uptime;
}

QVariantMap StateLease::configuration() const
{
    return QVariantMap{{u"boot"_s, boot}, {u"until"_s, until}};
}

std::optional<StateLease> StateLease::fromConfiguration(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dictionary = value.toMap();
    const QVariant until = dictionary.value(u"until"_s);
    if (dictionary.isEmpty() || !PropertyList::isNumber(until))
        return std::nullopt;
    const QVariant boot = dictionary.value(u"boot"_s);
    return StateLease{boot.typeId() == QMetaType::QString ? boot.toString() : QString(),
                      until.toDouble()};
}

QString StateLease::currentBoot(const BootSession &session)
{
    return session.bootSessionID().value_or(QString());
}

} // namespace zoradur
