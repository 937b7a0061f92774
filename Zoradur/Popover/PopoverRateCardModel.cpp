#include "PopoverRateCardModel.h"

#include "Budgets/BudgetFormat.h"
#include "Models/Calendar.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

PopoverRateCardModel::PopoverRateCardModel(QObject *parent)
    : QObject(parent)
{ }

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

void PopoverRateCardModel::setStore(TrafficStore *store)
{
    if (store == m_store)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_store = store;
    if (store) {
        // The count's start follows the network, its session and the usage history.
        m_connections = {
            connect(store, &TrafficStore::ratesChanged, this, &PopoverRateCardModel::changed),
            connect(store, &TrafficStore::totalsChanged, this, &PopoverRateCardModel::changed),
            connect(store, &TrafficStore::usageChanged, this, &PopoverRateCardModel::changed),
            connect(store, &TrafficStore::networkKeyChanged, this, &PopoverRateCardModel::changed),
            connect(store, &TrafficStore::budgetSessionChanged, this,
                    &PopoverRateCardModel::changed),
            connect(store, &TrafficStore::networkSessionsChanged, this,
                    &PopoverRateCardModel::changed),
        };
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void PopoverRateCardModel::setDefaults(UserDefaults *defaults)
{
    if (defaults == m_defaults)
        return;
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    if (defaults) {
        m_defaultsConnection = connect(defaults, &UserDefaults::changed, this,
                                       [this](const QString &key) {
                                           if (key == TrafficFormat::menuBitsKey.key())
                                               Q_EMIT changed();
                                       });
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void PopoverRateCardModel::setDownload(bool download)
{
    if (download == m_download)
        return;
    m_download = download;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

PopoverRateCardModel::RateParts PopoverRateCardModel::rate() const
{
    if (!m_store || !m_defaults)
        return split({});
    return split(TrafficFormat::rate(m_download ? m_store->download() : m_store->upload(),
                                     *m_defaults));
}

QList<qreal> PopoverRateCardModel::history() const
{
    if (!m_store)
        return {};
    return m_download ? m_store->downloadHistory() : m_store->uploadHistory();
}

QString PopoverRateCardModel::total() const
{
    return TrafficFormat::bytes(m_store ? (m_download ? m_store->received() : m_store->sent()) : 0);
}

QString PopoverRateCardModel::since() const
{
    const std::optional<Date> start = m_store ? m_store->countingSince() : std::nullopt;
    return start ? sinceText(*start, Calendar::current()) : QString();
}

QString PopoverRateCardModel::tip() const
{
    return m_download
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
