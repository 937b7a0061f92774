#pragma once

#include "SetupNetworkMatch.h"

#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// The person's note about a device whose own Wi-Fi they join.
struct DeviceNote
{
    QUuid id;
    QString name;
    SetupDeviceKind kind = SetupDeviceKind::directLink;
    // The name of the device's network.
    std::optional<QString> ssid;
    std::optional<QString> address;
    std::optional<QString> webURL;
    std::optional<QString> notes;
    Date created;

    bool operator==(const DeviceNote &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"kind", self.kind);
        visit(u"ssid", self.ssid);
        visit(u"address", self.address);
        visit(u"webURL", self.webURL);
        visit(u"notes", self.notes);
        visit(u"created", self.created);
    }
};

} // namespace zoradur
