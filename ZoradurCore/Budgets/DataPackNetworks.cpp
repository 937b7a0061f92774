#include "DataPackNetworks.h"

#include "Models/TextMatch.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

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

bool DataPackNetworks::overlaps(const DataPackNetworks &other,
                                const QMap<QString, QString> &knownNames) const
{
    for (auto key = keys.keyBegin(); key != keys.keyEnd(); ++key) {
        if (other.keys.contains(*key))
            return true;
    }

    // The known networks, then the other choice's keys, then this one's; a key keeps the
    // first name met.
    QMap<QString, QString> known = knownNames;
    for (const QMap<QString, QString> *chosen : {&other.keys, &keys}) {
        for (auto it = chosen->cbegin(); it != chosen->cend(); ++it) {
            if (!known.contains(it.key()))
                known.insert(it.key(), it.value());
        }
    }
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (it.key() == unknownNetwork)
            continue;
        const std::optional<QString> name = it.value();
        if (other.matches(it.key(), name) && matches(it.key(), name))
            return true;
    }

    return nameContains && other.nameContains
        && (TextMatch::contains(*nameContains, *other.nameContains)
            || TextMatch::contains(*other.nameContains, *nameContains));
}

QString DataPackNetworks::summary() const
{
    QStringList items = keys.values();
    // Plain code-point order, capitals before small letters, whatever the locale.
    std::sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        const QList<uint> left = a.toUcs4();
        const QList<uint> right = b.toUcs4();
        return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(),
                                            right.cend());
    });
    if (nameContains)
        items.append(
            QCoreApplication::translate("DataPackNetworks", "names with “%1”").arg(*nameContains));
    return items.join(u", ");
}

} // namespace zoradur
