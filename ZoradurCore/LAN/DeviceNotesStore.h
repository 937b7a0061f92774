#pragma once

#include "DeviceNote.h"
#include "SetupNetworks.h"

#include <QList>

namespace zoradur {

class UserDefaults;

// The person's device notes, kept as one JSON list under the user-defaults key "deviceNotes".
class DeviceNotesStore
{
public:
    static constexpr const char *defaultsKey = "deviceNotes";

    // The saved notes; an absent or unreadable list gives none.
    [[nodiscard]] static QList<DeviceNote> load(const UserDefaults &defaults);
    // The networks the notes name, each with its device's kind and name; a later note of the
    // same network replaces an earlier one.
    [[nodiscard]] static SetupNetworks::SavedNetworks byNetworkName(const UserDefaults &defaults);
};

} // namespace zoradur
