#pragma once

#include "ByteCount.h"
#include "Date.h"
#include "JsonCoding.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// One stored usage row: the bytes of one flush interval on one network, with per-app splits.
// date, received and sent describe the interval the row was made for and are not changed
// afterwards; the optional parts are filled in or repaired later.
struct UsageEntry
{
    // Null until the row is made with make(); decoding fills it from the file, so loading a
    // year of rows does not generate a random id per row only to overwrite it.
    QUuid id;
    Date date;
    quint64 received = 0;
    quint64 sent = 0;
    // Per app key: bytes received plus sent.
    QMap<QString, quint64> apps;
    std::optional<QString> networkKey;
    // Per app key: the sent part of its apps bytes. Older rows lack it.
    std::optional<QMap<QString, quint64>> appsSent;
    std::optional<quint64> localBytes;
    std::optional<QMap<QString, quint64>> appsLocal;
    std::optional<quint64> unattributed;
    std::optional<bool> metered;
    // The row counts toward budget and data-pack periods only, not toward the usage history.
    std::optional<bool> allowanceOnly;
    std::optional<ByteCount> excludedCoreDeviceBytes;

    // A new row with a fresh random identity.
    static UsageEntry make(Date date, quint64 received, quint64 sent)
    {
        UsageEntry row;
        row.id = QUuid::createUuid();
        row.date = date;
        row.received = received;
        row.sent = sent;
        return row;
    }

    bool operator==(const UsageEntry &) const = default;

    // received + sent; a damaged row whose sum does not fit stops at the largest count.
    quint64 total() const { return saturatingAdd(received, sent); }

    // The row with implausible "CoreDeviceService" bytes moved out of that app's count: a
    // device service once reported transfers that never crossed the network, many times the
    // row's own traffic. The row's own totals are left alone.
    [[nodiscard]] UsageEntry excludingCoreDeviceBytes() const;

    // Per app key, the sent part of its bytes: the stored split, or for rows made before the
    // split was kept, an estimate in the proportion of the row's own sent bytes.
    [[nodiscard]] QMap<QString, quint64> appSent() const;
    // The same for one app; total overrides the app's apps entry as the base of the estimate.
    [[nodiscard]] quint64 sentBytes(const QString &app,
                                    std::optional<quint64> total = std::nullopt) const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"date", self.date);
        visit(u"received", self.received);
        visit(u"sent", self.sent);
        visit(u"apps", self.apps);
        visit(u"networkKey", self.networkKey);
        visit(u"appsSent", self.appsSent);
        visit(u"localBytes", self.localBytes);
        visit(u"appsLocal", self.appsLocal);
        visit(u"unattributed", self.unattributed);
        visit(u"metered", self.metered);
        visit(u"allowanceOnly", self.allowanceOnly);
        visit(u"excludedCoreDeviceBytes", self.excludedCoreDeviceBytes);
    }
};

} // namespace zoradur
