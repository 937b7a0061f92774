#pragma once

#include "KeyedListModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("AppListContext.h")

namespace zoradur {

class AppListContext;
struct NetworkSession;
struct SavedPreferences;

// The networks row of the per-app firewall panel: whether the app may connect only on the
// networks picked, and the known networks as chips to pick. The limit is stored under each of
// the app's keys; the filter blocks the app on every network its list does not name, in every
// profile.
class RuleNetworksModel : public zoradur::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::AppListContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QList<QString> ids READ ids WRITE setIds NOTIFY changed)
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, PickedRole };

    struct Choice
    {
        QString key;
        QString name;
        bool operator==(const Choice &) const = default;
    };

    explicit RuleNetworksModel(QObject *parent = nullptr);

    AppListContext *context() const { return m_context; }
    void setContext(AppListContext *context);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList ids() const { return m_ids; }
    void setIds(const QStringList &ids);

    // The networks of the first key that has a list; none when no key has one.
    [[nodiscard]] static std::optional<QSet<QString>> pickedNetworks(const QStringList &ids,
                                                                     const SavedPreferences &p);
    // The identified networks the store knows, the current one (when identified) and every
    // picked one: the current network first, the rest by name as the desktop sorts them.
    [[nodiscard]] static QList<Choice> choices(const QMap<QString, NetworkSession> &sessions,
                                               const QString &networkKey,
                                               const QString &networkName, bool identified,
                                               const std::optional<QSet<QString>> &picked);

    bool limited() const;
    // On: the current network when it is identified, else none (paused everywhere); off: the
    // limit goes from every key.
    void setLimited(bool limited);
    bool paused() const;
    QString sentence() const;
    Q_INVOKABLE void setPicked(const QString &networkKey, bool picked);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    struct Shown
    {
        QString key;
        QString title;
        bool picked = false;
        bool operator==(const Shown &) const = default;
    };

    void refresh();
    void apply(const std::optional<QSet<QString>> &networks);
    std::optional<QSet<QString>> picked() const;

    QPointer<AppListContext> m_context;
    QString m_name;
    QStringList m_ids;
    Rows<Shown> m_choices;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zoradur
