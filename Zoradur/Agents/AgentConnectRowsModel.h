#pragma once

#include "AgentConnectStore.h"
#include "AgentRowModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The agent rows of the settings group and the onboarding step: one row per detected agent,
// rebuilt from the store whenever it changes, with the rows' actions.
class AgentConnectRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::AgentConnectStore *store READ store WRITE setStore NOTIFY storeChanged
                   REQUIRED)

public:
    enum Role {
        IdentityRole = Qt::UserRole + 1,
        NameRole,
        AppPathRole,
        LetterRole,
        BrandSymbolRole,
        BrandColorRole,
        StatusLineRole,
        ToneRole,
        ControlRole,
        ButtonTitleRole,
        OffersDisconnectRole,
        ConnectedRole,
        LastRole,
    };
    Q_ENUM(Role)

    enum class Tone { Normal, Error, Attention };
    Q_ENUM(Tone)
    enum class Control { Spinner, Connected, Button };
    Q_ENUM(Control)

    explicit AgentConnectRowsModel(QObject *parent = nullptr);

    AgentConnectStore *store() const { return m_store; }
    void setStore(AgentConnectStore *store);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AgentRowModel> &rows() const { return m_rows; }

    // The rows' buttons, by the agent's identity.
    Q_INVOKABLE void connectAgent(const QString &identity);
    Q_INVOKABLE void disconnectAgent(const QString &identity);

Q_SIGNALS:
    void storeChanged();

private:
    void rebuild();

    QPointer<AgentConnectStore> m_store;
    QList<AgentRowModel> m_rows;
};

} // namespace zoradur
