#include "DestinationHistorySectionModel.h"

#include "Kit/SourceBinding.h"

#include "FilterModel/HostName.h"
#include "Gaming/CountryNames.h"
#include "Gaming/GeoIP.h"
#include "Platform/Clock.h"
#include "Shell/Pasteboard.h"
#include "Traffic/ProcessOwnership.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DestinationHistorySection", text);
}

QString daysText(qint64 days)
{
    if (days == 1)
        return translated("1 day");
    return QCoreApplication::translate("DestinationHistorySection", "%1 days")
        .arg(QLocale().toString(days));
}

} // namespace

DestinationHistorySectionModel::DestinationHistorySectionModel(QObject *parent)
    : QObject(parent)
{
    connect(this, &DestinationHistorySectionModel::inputsChanged, this,
            &DestinationHistorySectionModel::changed);
}

void DestinationHistorySectionModel::setStore(TrafficStore *store)
{
    if (!rebindSource(this, m_store, store, &TrafficStore::preferencesChanged,
                      &DestinationHistorySectionModel::changed))
        return;
    Q_EMIT inputsChanged();
}

void DestinationHistorySectionModel::setHistory(DestinationHistoryStore *history)
{
    if (!rebindSource(this, m_history, history, &DestinationHistoryStore::recordsChanged,
                      &DestinationHistorySectionModel::changed))
        return;
    Q_EMIT inputsChanged();
}

void DestinationHistorySectionModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT inputsChanged();
}

void DestinationHistorySectionModel::setIds(const QStringList &ids)
{
    if (ids == m_ids)
        return;
    m_ids = ids;
    Q_EMIT inputsChanged();
}

void DestinationHistorySectionModel::setAll(bool all)
{
    if (all == m_all)
        return;
    m_all = all;
    Q_EMIT changed();
}

QList<AppTraffic> DestinationHistorySectionModel::members() const
{
    QList<AppTraffic> members;
    if (!m_store)
        return members;
    for (const AppTraffic &row : m_store->apps()) {
        if (m_ids.contains(row.id))
            members.append(row);
    }
    return members;
}

std::optional<DestinationHistorySettings> DestinationHistorySectionModel::stored() const
{
    return m_store ? m_store->preferences().destinationHistory : std::nullopt;
}

QList<DestinationTotal> DestinationHistorySectionModel::totals() const
{
    if (!m_history || !m_store)
        return {};
    return m_history->totals(m_name, m_store->clock().now());
}

DestinationHistorySectionModel::Kind
DestinationHistorySectionModel::appKind(const QList<AppTraffic> &members)
{
    if (members.isEmpty())
        return {};
    Kind kind;
    kind.browser = std::any_of(members.cbegin(), members.cend(), [](const AppTraffic &member) {
        return DestinationHistory::isBrowser({member.id});
    });
    kind.system = std::all_of(members.cbegin(), members.cend(), [](const AppTraffic &member) {
        const std::optional<QString> owner = member.ownerPath ? member.ownerPath : member.bundlePath;
        return ProcessOwnership::kind(owner, member.executablePath)
            == ProcessOwnership::Kind::system;
    });
    return kind;
}

bool DestinationHistorySectionModel::isRecorded(
    const std::optional<DestinationHistorySettings> &stored, const QString &name, Kind kind)
{
    return stored.value_or(DestinationHistorySettings{})
        .includes(DestinationApp{name, kind.browser, kind.system});
}

DestinationHistorySettings DestinationHistorySectionModel::withRecorded(
    const std::optional<DestinationHistorySettings> &stored, const QString &name, Kind kind,
    bool on)
{
    DestinationHistorySettings settings = stored.value_or(DestinationHistorySettings{});
    settings.setIncluded(name, on, kind.browser, kind.system);
    return settings;
}

bool DestinationHistorySectionModel::isRecordedApp() const
{
    return isRecorded(stored(), m_name, appKind());
}

void DestinationHistorySectionModel::setRecordedApp(bool on)
{
    if (!m_store || m_name.isEmpty())
        return;
    const Kind kind = appKind();
    // A value is always stored: switching an app on while nothing is kept starts "Apps I
    // choose" with this one app.
    m_store->modifyPreferences([&](SavedPreferences &preferences) {
        preferences.destinationHistory =
            withRecorded(preferences.destinationHistory, m_name, kind, on);
    });
}

QString DestinationHistorySectionModel::switchTip() const
{
    if (appKind().browser)
        return translated(
            "A browser’s sites are your browsing. Zoradur keeps them only if you turn this on.");
    return translated(
        "Data per site, one total a day, on this computer only. Deleted after 30 days.");
}

double DestinationHistorySectionModel::barWidth(quint64 bytes, quint64 largest)
{
    const double scale = largest == 0 ? 1.0 : double(largest);
    return std::max(4.0, 60.0 * double(bytes) / scale);
}

QList<DestinationHistorySectionModel::Row>
DestinationHistorySectionModel::rowsOf(const QList<DestinationTotal> &totals, bool all)
{
    QList<Row> rows;
    if (totals.isEmpty())
        return rows;
    const quint64 largest = totals.first().total();
    const qsizetype count = std::min(totals.size(), all ? manyRows : fewRows);
    for (qsizetype index = 0; index < count; ++index) {
        const DestinationTotal &total = totals.at(index);
        rows.append(Row{
            total.host,
            total.host.isEmpty() ? translated("Other sites") : total.host,
            u"↑ "_s + TrafficFormat::bytes(total.sent) + u"  ↓ "_s
                + TrafficFormat::bytes(total.received) + u" · "_s + daysText(total.days),
            TrafficFormat::bytes(total.total()),
            barWidth(total.total(), largest),
            HostName::isAddress(total.host) ? GeoIP::shared().country(total.host) : std::nullopt,
        });
    }
    return rows;
}

QVariantList DestinationHistorySectionModel::rows() const
{
    QVariantList list;
    for (const Row &row : rowsOf(totals(), m_all)) {
        list.append(QVariantMap{
            {u"host"_s, row.host},
            {u"label"_s, row.label},
            {u"stats"_s, row.stats},
            {u"bytes"_s, row.bytes},
            {u"barWidth"_s, row.barWidth},
            {u"flag"_s, row.country ? countryFlag(*row.country) : QString()},
            {u"region"_s, row.country ? GeoIP::countryName(*row.country) : QString()},
        });
    }
    return list;
}

QString DestinationHistorySectionModel::emptyText() const
{
    if (!totals().isEmpty())
        return {};
    if (isRecordedApp())
        return translated("Nothing yet. Sites appear here as %1 uses them.").arg(m_name);
    if (appKind().browser)
        return translated("Off for browsers unless you turn it on.");
    return translated("Off. Turn it on to see which sites %1 used, and how much.").arg(m_name);
}

QString DestinationHistorySectionModel::showAllText() const
{
    const qsizetype count = totals().size();
    if (count <= fewRows)
        return {};
    if (m_all)
        return translated("Show fewer");
    return translated("Show all %1").arg(QLocale().toString(count));
}

void DestinationHistorySectionModel::copyHost(const QString &host) const
{
    if (m_pasteboard && !host.isEmpty())
        (void)m_pasteboard->copyText(host);
}

void DestinationHistorySectionModel::forgetApp()
{
    if (!m_history || !m_store)
        return;
    (void)m_history->forget(m_name, m_store->clock().now());
}

} // namespace zoradur
