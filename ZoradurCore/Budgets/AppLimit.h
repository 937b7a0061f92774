#pragma once

#include "BudgetCycle.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/UsageEntry.h"
#include "NetworkBudgetMode.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace zoradur {

class Calendar;

// A data allowance for one app, on one network or on all of them.
struct AppLimit
{
    QUuid id;
    // The key under which usage rows record the app's bytes, and the name shown in alerts.
    QString name;
    // The app keys the filter stops once a blocking limit is used up.
    QStringList apps;
    quint64 bytes = 0;
    // Only sent bytes count.
    bool uploadOnly = false;
    // A network key; absent: every network.
    std::optional<QString> network;
    // Absent means block.
    std::optional<NetworkBudgetMode> mode;
    // Absent: the budget cycle of the limit's network.
    std::optional<BudgetCycle> cycle;

    // A new limit with a fresh random id.
    static AppLimit make(QString name, QStringList apps, quint64 bytes, bool uploadOnly,
                         std::optional<QString> network, std::optional<NetworkBudgetMode> mode,
                         std::optional<BudgetCycle> cycle);

    NetworkBudgetMode effectiveMode() const;
    bool blocks() const;
    bool appliesTo(QStringView networkKey) const;
    // The limit's own cycle, else the fallback's period and anchor alerting at 100 %. A limit
    // always starts over: a session period counts per day instead.
    BudgetCycle effectiveCycle(const BudgetCycle &fallback) const;
    // The app's bytes in the counting interval of the effective cycle that contains the date.
    // The rows may come in any order.
    quint64 used(const QList<UsageEntry> &rows, const BudgetCycle &fallback, Date date,
                 const Calendar &calendar) const;

    bool operator==(const AppLimit &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"apps", self.apps);
        visit(u"bytes", self.bytes);
        visit(u"uploadOnly", self.uploadOnly);
        visit(u"network", self.network);
        visit(u"mode", self.mode);
        visit(u"cycle", self.cycle);
    }
};

} // namespace zoradur
