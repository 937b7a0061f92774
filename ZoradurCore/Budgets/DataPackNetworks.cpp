#include "DataPackNetworks.h"

#include "Models/TextMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto unknownNetwork = "unknown"_L1;

} // namespace

bool DataPackNetworks::isEmpty() const
{
    return keys.isEmpty() && !nameContains;
}

DataPackNetworks DataPackNetworks::normalized() const
{
    DataPackNetworks result = *this;
    result.keys.remove(unknownNetwork);
    if (result.nameContains) {
        *result.nameContains = result.nameContains->trimmed();
        if (result.nameContains->isEmpty())
            result.nameContains.reset();
    }
    return result;
}

bool DataPackNetworks::matches(QStringView networkKey,
                               const std::optional<QString> &networkName) const
{
    if (networkKey == unknownNetwork)
        return false;
    if (keys.contains(networkKey.toString()))
        return true;
    return networkName && nameContains && TextMatch::contains(*networkName, *nameContains);
}

} // namespace zoradur
