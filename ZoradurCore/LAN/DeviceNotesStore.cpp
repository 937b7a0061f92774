#include "DeviceNotesStore.h"

#include "Models/JsonCoding.h"
#include "Models/UserDefaults.h"

namespace zoradur {

QList<DeviceNote> DeviceNotesStore::load(const UserDefaults &defaults)
{
    const QVariant stored = defaults.value(QString::fromLatin1(defaultsKey));
    if (!stored.isValid())
        return {};
    // The creation date is written as seconds since 2001, as every stored note is.
    const Result<QList<DeviceNote>> notes = json::decodeBytes<QList<DeviceNote>>(
        stored.toByteArray(), json::Context{DateCoding::secondsSinceReference});
    return notes.toOptional().value_or(QList<DeviceNote>());
}

SetupNetworks::SavedNetworks DeviceNotesStore::byNetworkName(const UserDefaults &defaults)
{
    SetupNetworks::SavedNetworks networks;
    for (const DeviceNote &note : load(defaults)) {
        if (note.ssid)
            networks.insert(*note.ssid, {note.kind, note.name});
    }
    return networks;
}

} // namespace zoradur
