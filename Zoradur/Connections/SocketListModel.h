#pragma once

#include "Explainer/SocketDestination.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

// Socket rows for a table or for the applications list, with the cells a row shows. The
// workspace replaces the rows as a whole; the cells that depend on outside state (country,
// favourite) are asked of it through the lookups.
class SocketListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the connections workspace")

public:
    enum Role {
        SocketIdRole = Qt::UserRole + 1,
        PidRole,
        ProcessRole,
        TransportRole,
        EndpointRole,
        StateRole,
        RemoteNameRole,
        CountryTextRole,
        CountryTipRole,
        HasCountryRole,
        FavoriteRole,
    };

    using CountryLookup = std::function<std::optional<QString>(const SocketDestination &row)>;
    using FavoriteLookup = std::function<bool(const QString &endpoint)>;

    SocketListModel(CountryLookup country, FavoriteLookup favorite, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SocketDestination> &rows() const { return m_rows; }
    // Resets the model only when the rows differ, so a table keeps its scroll position over
    // samples that changed nothing it shows.
    void setRows(QList<SocketDestination> rows);
    // The favourite marks changed: every row's star is asked again.
    void refreshFavorites();

    // The text after the last "->" of an endpoint, the whole text when it has none.
    [[nodiscard]] static QString remoteName(const QString &endpoint);

private:
    QList<SocketDestination> m_rows;
    CountryLookup m_country;
    FavoriteLookup m_favorite;
};

} // namespace zoradur
