#include "SocketListModel.h"

#include "Gaming/CountryNames.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

SocketListModel::SocketListModel(CountryLookup country, FavoriteLookup favorite, QObject *parent)
    : QAbstractListModel(parent)
    , m_country(std::move(country))
    , m_favorite(std::move(favorite))
{ }

int SocketListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SocketListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const SocketDestination &row = m_rows.at(index.row());
    const auto country = [&] { return m_country ? m_country(row) : std::nullopt; };
    switch (role) {
    case SocketIdRole:
        return row.id();
    case PidRole:
        return row.pid;
    case ProcessRole:
        return row.process;
    case TransportRole:
        return row.transport;
    case EndpointRole:
        return row.endpoint;
    case StateRole:
        return row.state;
    case RemoteNameRole:
        return remoteName(row.endpoint);
    case HasCountryRole:
        return country().has_value();
    case CountryTextRole: {
        const std::optional<QString> code = country();
        return code ? countryFlag(*code) + u' ' + *code : u"—"_s;
    }
    case CountryTipRole: {
        const std::optional<QString> code = country();
        return code ? regionName(*code)
                    : QCoreApplication::translate("ConnectionsWorkspace", "No country");
    }
    case FavoriteRole:
        return m_favorite && m_favorite(row.endpoint);
    default:
        return {};
    }
}

QHash<int, QByteArray> SocketListModel::roleNames() const
{
    return {
        {SocketIdRole, "socketId"},       {PidRole, "pid"},
        {ProcessRole, "process"},         {TransportRole, "transport"},
        {EndpointRole, "endpoint"},       {StateRole, "state"},
        {RemoteNameRole, "remoteName"},   {CountryTextRole, "countryText"},
        {CountryTipRole, "countryTip"},   {HasCountryRole, "hasCountry"},
        {FavoriteRole, "favorite"},
    };
}

void SocketListModel::setRows(QList<SocketDestination> rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SocketListModel::refreshFavorites()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {FavoriteRole});
}

QString SocketListModel::remoteName(const QString &endpoint)
{
    const qsizetype arrow = endpoint.lastIndexOf(u"->"_s);
    return arrow < 0 ? endpoint : endpoint.sliced(arrow + 2);
}

} // namespace zoradur
