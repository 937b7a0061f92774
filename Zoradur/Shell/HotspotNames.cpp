#include "HotspotNames.h"

#include "Traffic/TrafficStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zoradur::HotspotNames {

void prune(TrafficStore &traffic, UserDefaults &defaults)
{
    const QVariant stored = defaults.value(key.key());
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return;
    QStringList names;
    for (const QJsonValue &name : document.array()) {
        if (!name.isString())
            return;
        names.append(name.toString());
    }
    if (names.isEmpty())
        return;
    const QStringList kept = traffic.migrateHotspotNames(names);
    if (kept.isEmpty()) {
        defaults.remove(key.key());
        return;
    }
    if (kept.size() < names.size())
        defaults.setValue(key.key(),
                          QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(kept))
                                                .toJson(QJsonDocument::Compact)));
}

} // namespace zoradur::HotspotNames
