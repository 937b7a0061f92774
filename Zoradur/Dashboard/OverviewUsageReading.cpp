#include "OverviewUsageReading.h"

#include "Models/TrafficFormat.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

OverviewUsageReading::OverviewUsageReading(QObject *parent)
    : QObject(parent)
{
}

QString OverviewUsageReading::detailText(NetworkBudgetMode mode,
                                         const std::optional<DataPack> &pack, double limitGB,
                                         BudgetPeriod period, const QLocale &locale)
{
    if (mode == NetworkBudgetMode::off)
        return tr("On this network");
    if (pack) {
        return tr("of %1 · %2", "Dashboard: a prepaid pack's size and name, after the amount used")
            .arg(TrafficFormat::bytes(pack->bytes, locale), pack->name);
    }
    const QString limit = locale.toString(limitGB, 'g', QLocale::FloatingPointShortest);
    switch (period) {
    case BudgetPeriod::session:
        break;
    case BudgetPeriod::daily:
        return tr("of %1 GB budget today").arg(limit);
    case BudgetPeriod::weekly:
        return tr("of %1 GB budget this week").arg(limit);
    case BudgetPeriod::monthly:
        return tr("of %1 GB budget this month").arg(limit);
    }
    return tr("of %1 GB budget").arg(limit);
}

double OverviewUsageReading::usedRatio(quint64 used, quint64 allowance)
{
    return double(used) / double(std::max<quint64>(allowance, 1));
}

QString OverviewUsageReading::countingNoteText(quint64 local, quint64 tunnel,
                                               quint64 unattributed, const QLocale &locale)
{
    QStringList lines{tr("Counts Internet traffic only.")};
    if (local >= notedBytes)
        lines.append(tr("Local network: %1, not counted").arg(TrafficFormat::bytes(local, locale)));
    if (tunnel >= notedBytes)
        lines.append(tr("Through a VPN: %1, counted once").arg(TrafficFormat::bytes(tunnel, locale)));
    if (unattributed >= notedBytes) {
        lines.append(tr("Not tied to an app: %1, such as packet headers and short-lived processes")
                         .arg(TrafficFormat::bytes(unattributed, locale)));
    }
    return lines.join(u'\n');
}

OverviewUsageReading::Reading OverviewUsageReading::read(const TrafficStore &store)
{
    const NetworkBudgetMode mode = store.budgetMode();
    const double ratio = usedRatio(store.periodUsed(), store.allowanceBytes());
    return {
        .value = TrafficFormat::bytes(store.displayedUsage()),
        .detail = detailText(mode, store.activePack(), store.preferences().limitGB,
                             store.budgetCycle().period),
        .budgetOn = mode != NetworkBudgetMode::off,
        .fraction = std::min(ratio, 1.0),
        .allowanceUsed = ratio >= 1,
        .countingNote = countingNoteText(store.local(), store.tunnel(), store.unattributed()),
    };
}

void OverviewUsageReading::setStore(TrafficStore *store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        // Everything the amount, the allowance and the note are computed from.
        for (const auto signal :
             {&TrafficStore::totalsChanged, &TrafficStore::usageChanged,
              &TrafficStore::allowanceHistoryChanged, &TrafficStore::preferencesChanged,
              &TrafficStore::networkKeyChanged, &TrafficStore::budgetSessionChanged,
              &TrafficStore::pendingChanged})
            connect(m_store, signal, this, &OverviewUsageReading::refresh);
    }
    Q_EMIT storeChanged();
    refresh();
}

void OverviewUsageReading::refresh()
{
    Reading reading = m_store ? read(*m_store) : Reading();
    if (reading == m_reading)
        return;
    m_reading = std::move(reading);
    Q_EMIT readingChanged();
}

} // namespace zoradur
