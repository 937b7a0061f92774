#pragma once

#include "ProtectionViewServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The sheet that subscribes to a block list by its https address: the address is checked as
// it is typed, a refused subscription keeps the sheet open with the reason, and an accepted
// one is stored and downloaded at once.
class AddBlocklistModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   servicesChanged REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool canSubscribe READ canSubscribe NOTIFY urlChanged)
    // The reason of the last refusal, kept while the fields are edited; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString limits READ limits CONSTANT)

public:
    explicit AddBlocklistModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString url() const { return m_url; }
    void setUrl(const QString &url);
    bool canSubscribe() const;
    QString error() const { return m_error; }
    QString limits() const;

    // "Subscribe": true, after `subscribed`, when the subscription was stored.
    Q_INVOKABLE bool subscribe();

Q_SIGNALS:
    void servicesChanged();
    void nameChanged();
    void urlChanged();
    void errorChanged();
    // The subscription is stored: the sheet closes.
    void subscribed();

private:
    void setError(const QString &error);

    QPointer<ProtectionViewServices> m_services;
    QString m_name;
    QString m_url;
    QString m_error;
};

} // namespace zoradur
