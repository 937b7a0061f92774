#pragma once

#include "BlocklistRowsModel.h"
#include "Protection/ProtectionList.h"
#include "ProtectionViewServices.h"
#include "Settings/SavedPreferences.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zoradur {

// The Protection settings group: what its switches read, its rows' details and tips, the
// subscribed lists and allowed sites, and every change it makes. Each change is one change of
// the person's settings through the traffic store, storing nothing for a default: threat
// blocking on, the agent guard and tracker blocking off, the first tracker list.
class ProtectionSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   servicesChanged REQUIRED)
    Q_PROPERTY(bool threatsOn READ threatsOn NOTIFY changed)
    Q_PROPERTY(bool agentGuardOn READ agentGuardOn NOTIFY changed)
    Q_PROPERTY(bool trackersOn READ trackersOn NOTIFY changed)
    Q_PROPERTY(bool showsSetUpFilter READ showsSetUpFilter NOTIFY changed)
    Q_PROPERTY(QString threatsDetail READ threatsDetail NOTIFY changed)
    Q_PROPERTY(QString uploadDetail READ uploadDetail NOTIFY changed)
    Q_PROPERTY(QString trackersDetail READ trackersDetail NOTIFY changed)
    Q_PROPERTY(QVariantList trackerOptions READ trackerOptions CONSTANT)
    Q_PROPERTY(QString trackerSelection READ trackerSelection NOTIFY changed)
    Q_PROPERTY(QString listsDetail READ listsDetail NOTIFY changed)
    Q_PROPERTY(QString listsTip READ listsTip NOTIFY changed)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(QString subscriptionsDetail READ subscriptionsDetail NOTIFY changed)
    Q_PROPERTY(bool canAddList READ canAddList NOTIFY changed)
    Q_PROPERTY(zoradur::BlocklistRowsModel *subscriptions READ subscriptions CONSTANT)
    Q_PROPERTY(QStringList allowedSites READ allowedSites NOTIFY changed)
    Q_PROPERTY(QString newSite READ newSite WRITE setNewSite NOTIFY newSiteChanged)
    Q_PROPERTY(bool canAllowSite READ canAllowSite NOTIFY newSiteChanged)

public:
    explicit ProtectionSettingsModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);

    // The settings as stored; the defaults while the traffic store is gone.
    SavedPreferences preferences() const;
    // The lists the settings put in force.
    QList<ProtectionList> listsInForce() const;

    bool threatsOn() const;
    bool agentGuardOn() const;
    bool trackersOn() const;
    bool showsSetUpFilter() const;
    QString threatsDetail() const;
    QString uploadDetail() const;
    QString trackersDetail() const;
    QVariantList trackerOptions() const;
    QString trackerSelection() const;
    QString listsDetail() const;
    QString listsTip() const;
    bool updating() const;
    bool canUpdate() const;
    QString subscriptionsDetail() const;
    bool canAddList() const;
    BlocklistRowsModel *subscriptions() const { return m_subscriptions; }
    QStringList allowedSites() const;
    QString newSite() const { return m_newSite; }
    void setNewSite(const QString &site);
    bool canAllowSite() const;

    Q_INVOKABLE void setThreats(bool on);
    Q_INVOKABLE void setAgentGuard(bool on);
    Q_INVOKABLE void setTrackers(bool on);
    Q_INVOKABLE void chooseTrackerList(const QString &id);
    // "Update now": the lists in force, downloaded at once.
    Q_INVOKABLE void updateNow();
    Q_INVOKABLE void setSubscriptionEnabled(const QString &id, bool on);
    // Takes the subscription out of the settings, then its downloaded copy and saved state.
    Q_INVOKABLE void removeSubscription(const QString &id);
    // "Allow" and Return in the field: the typed site joins the allowed sites and the field
    // empties; nothing happens while the text is no site.
    Q_INVOKABLE void allowSite();
    Q_INVOKABLE void removeAllowedSite(const QString &site);
    // "Uploads…"
    Q_INVOKABLE void openUploads();
    // "Set up filter…"
    Q_INVOKABLE void setUpFilter();

Q_SIGNALS:
    void servicesChanged();
    void changed();
    void newSiteChanged();

private:
    void refresh();
    void modify(const std::function<void(SavedPreferences &)> &change);
    Date now() const;

    QPointer<ProtectionViewServices> m_services;
    BlocklistRowsModel *m_subscriptions;
    QString m_newSite;
    // The details say how long ago the lists were updated.
    QTimer m_minute;
};

} // namespace zoradur
