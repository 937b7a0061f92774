#pragma once

#include "ApprovalContext.h"
#include "FilterModel/NewAppSighting.h"
#include "Kit/AppIconCache.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {


// The apps that connected without a rule while new apps were allowed and listed, and have no
// rule in the active profile yet: the rules page's strip and the review sheet's rows, worked
// out afresh whenever the review list or the settings change. Each row can get an Allow or
// Block rule or be marked reviewed. An Allow the settings refuse (an app the organisation
// blocks) keeps its row and says so, instead of vanishing with no rule written.
class NewAppsReviewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY
                   contextChanged REQUIRED)
    Q_PROPERTY(zoradur::AppIconCache *icons READ icons WRITE setIcons NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString names READ names NOTIFY changed)

public:
    enum Role {
        AppRole = Qt::UserRole + 1,
        NameRole,
        PathRole,
        SeenRole,
        DestinationsRole,
        RefusalRole
    };

    explicit NewAppsReviewModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    AppIconCache *icons() const { return m_icons; }
    void setIcons(AppIconCache *icons);

    const QList<NewAppSighting> &pending() const { return m_pending; }
    int count() const { return int(m_pending.size()); }
    // "1 new app connected without a rule", "5 new apps connected without a rule".
    QString title() const;
    // The first three names in the language's list form.
    QString names() const;
    QString refusal(const QString &app) const { return m_refusals.value(app); }

    Q_INVOKABLE void allow(const QString &app);
    Q_INVOKABLE void block(const QString &app);
    Q_INVOKABLE void markReviewed(const QString &app);
    Q_INVOKABLE void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    void refresh();
    // Writes the rule; false when the settings refused it.
    bool setRule(const QString &app, bool allowed);
    [[nodiscard]] static QString displayName(const QString &app);

    QPointer<ApprovalContext> m_context;
    QPointer<AppIconCache> m_icons;
    QList<NewAppSighting> m_pending;
    QHash<QString, QString> m_refusals;
};

} // namespace zoradur
