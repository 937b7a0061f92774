#include "PopoverRateCardModel.h"

#include "Budgets/BudgetFormat.h"
#include "Models/Calendar.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

PopoverRateCardModel::PopoverRateCardModel(QObject *parent)
    : OverviewRateReading(parent)
{
    connect(this, &OverviewRateReading::readingChanged, this, &PopoverRateCardModel::changed);
    connect(this, &OverviewRateReading::downloadChanged, this, &PopoverRateCardModel::changed);
    connect(this, &OverviewRateReading::storeChanged, this, &PopoverRateCardModel::followStore);
}

PopoverRateCardModel::RateParts PopoverRateCardModel::split(const QString &formatted)
{
    const QStringList pieces = formatted.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {u"—"_s, {}};
    return {pieces.first(), pieces.mid(1).join(u' ')};
}

QString PopoverRateCardModel::sinceText(Date start, const Calendar &calendar)
{
    return QCoreApplication::translate("PopoverRateCard", "since %1",
                                       "Overview: after a network's total, the day its count "
                                       "started, such as “since 3 Dec”")
        .arg(BudgetFormat::dayMonth(start, calendar));
}

QString PopoverRateCardModel::accessibleLabel(bool download, const QString &total,
                                              const QString &since)
{
    QString label = download ? QCoreApplication::translate("PopoverRateCard", "%1 received")
                                   .arg(total)
                             : QCoreApplication::translate("PopoverRateCard", "%1 sent").arg(total);
    if (!since.isEmpty())
        label += u", "_s + since;
    return label;
}

void PopoverRateCardModel::followStore()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (TrafficStore *traffic = store()) {
        // The count's start follows the network, its session and the usage history.
        for (const auto signal :
             {&TrafficStore::totalsChanged, &TrafficStore::usageChanged,
              &TrafficStore::networkKeyChanged, &TrafficStore::budgetSessionChanged,
              &TrafficStore::networkSessionsChanged})
            m_connections.append(connect(traffic, signal, this, &PopoverRateCardModel::changed));
    }
    Q_EMIT changed();
}

QString PopoverRateCardModel::total() const
{
    const TrafficStore *traffic = store();
    return TrafficFormat::bytes(traffic ? (download() ? traffic->received() : traffic->sent()) : 0);
}

QString PopoverRateCardModel::since() const
{
    const std::optional<Date> start = store() ? store()->countingSince() : std::nullopt;
    return start ? sinceText(*start, Calendar::current()) : QString();
}

QString PopoverRateCardModel::tip() const
{
    return download()
        ? QCoreApplication::translate("PopoverRateCard",
                                      "Downloading now; the line shows the last minute. Below: "
                                      "downloaded on this network since the day shown.",
                                      "Overview's download card tooltip")
        : QCoreApplication::translate("PopoverRateCard",
                                      "Uploading now; the line shows the last minute. Below: "
                                      "uploaded on this network since the day shown.",
                                      "Overview's upload card tooltip");
}

} // namespace zoradur
