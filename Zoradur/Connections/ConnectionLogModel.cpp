#include "ConnectionLogModel.h"

#include "Kit/SourceBinding.h"

#include "Protection/ProtectionMonitor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ConnectionLogView", text);
}

QString appName(const QString &app)
{
    return ProtectionMonitor::displayNameFor(app, std::nullopt);
}

} // namespace

ConnectionLogModel::ConnectionLogModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int ConnectionLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConnectionLogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ConnectionLogEntry &entry = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return entry.id();
    case LastRole:
        return QLocale().toString(entry.last.toDateTime().toLocalTime().time(),
                                  QLocale::ShortFormat);
    case AppRole:
        return appName(entry.app);
    case AppKeyRole:
        return entry.app;
    case DestinationRole:
        return destinationText(entry);
    case HostRole:
        return entry.destination;
    case MarkRole:
        return QVariant::fromValue(mark(entry.verdict));
    case CountRole:
        return QLocale().toString(entry.count);
    case ReasonRole:
        return entry.reason;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConnectionLogModel::roleNames() const
{
    return {{IdRole, "entryId"},   {LastRole, "last"},   {AppRole, "app"},
            {AppKeyRole, "appKey"}, {DestinationRole, "destination"},
            {HostRole, "host"},     {MarkRole, "mark"},   {CountRole, "count"},
            {ReasonRole, "reason"}};
}

void ConnectionLogModel::setStore(TrafficStore *store)
{
    if (!rebindSource(this, m_store, store, &TrafficStore::preferencesChanged,
                      &ConnectionLogModel::stateChanged))
        return;
    Q_EMIT inputsChanged();
    update();
}

void ConnectionLogModel::setFiltering(FilterController *filtering)
{
    if (filtering == m_filtering)
        return;
    if (m_filtering) {
        disconnect(m_filtering, nullptr, this, nullptr);
        disconnect(&m_filtering->connectionLog(), nullptr, this, nullptr);
    }
    m_filtering = filtering;
    if (m_filtering) {
        connect(m_filtering, &FilterController::activeChanged, this,
                &ConnectionLogModel::stateChanged);
        connect(&m_filtering->connectionLog(), &ConnectionLogStore::entriesChanged, this,
                &ConnectionLogModel::update);
    }
    Q_EMIT inputsChanged();
    update();
}

void ConnectionLogModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    update();
}

void ConnectionLogModel::setVerdict(Verdict verdict)
{
    if (verdict == m_verdict)
        return;
    m_verdict = verdict;
    Q_EMIT verdictChanged();
    update();
}

const QList<ConnectionLogEntry> &ConnectionLogModel::entries() const
{
    static const QList<ConnectionLogEntry> none;
    return m_filtering ? m_filtering->connectionLog().entries() : none;
}

void ConnectionLogModel::update()
{
    QList<ConnectionLogEntry> rows;
    for (const ConnectionLogEntry &entry : entries()) {
        if (matches(entry, m_query, m_verdict))
            rows.append(entry);
    }
    if (rows != m_rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    Q_EMIT stateChanged();
}

bool ConnectionLogModel::matches(const ConnectionLogEntry &entry, const QString &query,
                                 Verdict verdict)
{
    if (verdict == Verdict::Allow && entry.verdict != u"allow"_s)
        return false;
    if (verdict == Verdict::Block && entry.verdict != u"block"_s)
        return false;
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString text = QStringList{appName(entry.app), entry.app, entry.destination,
                                     entry.port.value_or(QString()), entry.reason}
                             .join(u' ');
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        return text.contains(word, Qt::CaseInsensitive);
    });
}

QString ConnectionLogModel::destinationText(const ConnectionLogEntry &entry)
{
    QString text = entry.destination;
    if (entry.port)
        text += u':' + *entry.port;
    if (entry.transport)
        text += u" · "_s + entry.transport->toUpper();
    return text;
}

ConnectionLogModel::Mark ConnectionLogModel::mark(const QString &verdict)
{
    if (verdict == u"block"_s)
        return Mark::Blocked;
    if (verdict == u"ask"_s)
        return Mark::Asked;
    return Mark::Allowed;
}

bool ConnectionLogModel::record() const
{
    return !m_store || m_store->preferences().connectionLog.value_or(true);
}

void ConnectionLogModel::setRecord(bool record)
{
    if (!m_store || record == this->record())
        return;
    // On is the absence of the setting, so files stay as they were for people who never
    // turned it off.
    m_store->modifyPreferences([record](SavedPreferences &preferences) {
        preferences.connectionLog = record ? std::nullopt : std::optional<bool>(false);
    });
}

bool ConnectionLogModel::includeBrowsers() const
{
    return m_store && m_store->preferences().connectionLogBrowsers == true;
}

void ConnectionLogModel::setIncludeBrowsers(bool include)
{
    if (!m_store || include == includeBrowsers())
        return;
    m_store->modifyPreferences([include](SavedPreferences &preferences) {
        preferences.connectionLogBrowsers = include ? std::optional<bool>(true) : std::nullopt;
    });
}

QString ConnectionLogModel::emptyTitle() const
{
    return entries().isEmpty()
               ? translated(QT_TRANSLATE_NOOP("ConnectionLogView", "No connections yet"))
               : translated(QT_TRANSLATE_NOOP("ConnectionLogView", "No matching connections"));
}

QString ConnectionLogModel::emptyDescription() const
{
    if (!entries().isEmpty())
        return translated(QT_TRANSLATE_NOOP("ConnectionLogView", "Try another search or filter."));
    if (!record())
        return translated(QT_TRANSLATE_NOOP(
            "ConnectionLogView",
            "Recording is off. Turn on Record to keep the last hour while Zoradur runs."));
    if (filterActive())
        return translated(QT_TRANSLATE_NOOP(
            "ConnectionLogView",
            "Connections the filter allows and blocks show up here within a few seconds."));
    return translated(QT_TRANSLATE_NOOP(
        "ConnectionLogView", "The connection log comes from the network filter, which is off."));
}

} // namespace zoradur
