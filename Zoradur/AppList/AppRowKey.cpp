#include "AppRowKey.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

bool AppRowReading::operator==(const AppRowReading &other) const
{
    return app.id == other.app.id && app.name == other.app.name
        && app.bundlePath == other.app.bundlePath && app.received == other.app.received
        && app.sent == other.app.sent && app.downloadRate == other.app.downloadRate
        && app.uploadRate == other.app.uploadRate && recentDown == other.recentDown
        && recentUp == other.recentUp && hasSeries == other.hasSeries && allowed == other.allowed
        && asking == other.asking && open == other.open
        && showingBandwidth == other.showingBandwidth && profile == other.profile
        && compact == other.compact && bits == other.bits;
}

QString UnchangedRow::rowKey() const
{
    return grouped ? u"group:"_s + group.id : u"app:"_s + group.summary.id;
}

bool UnchangedRow::hasRowKey(QStringView key) const
{
    const QLatin1StringView prefix = grouped ? "group:"_L1 : "app:"_L1;
    return key.startsWith(prefix)
        && key.sliced(prefix.size()) == (grouped ? group.id : group.summary.id);
}

std::optional<QString> AppRowKey::ownerRuleState(const std::optional<QString> &ownerKey,
                                                 const QMap<QString, bool> &rules)
{
    if (!ownerKey)
        return std::nullopt;
    const auto found = rules.constFind(*ownerKey);
    if (found == rules.cend())
        return std::nullopt;
    return *ownerKey + (*found ? u"true"_s : u"false"_s);
}

} // namespace zoradur
