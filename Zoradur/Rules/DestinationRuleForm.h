#pragma once

#include "AppList/AppListContext.h"
#include "Models/Date.h"
#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {


// The form of the destination rule sheet: one app's connections to one domain, address or
// range, checked and appended to the settings' destination rules.
class DestinationRuleForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::AppListContext *appList READ appList WRITE setAppList NOTIFY inputsChanged)
    Q_PROPERTY(QString app MEMBER m_app NOTIFY formChanged)
    Q_PROPERTY(QString host MEMBER m_host NOTIFY formChanged)
    Q_PROPERTY(QString port MEMBER m_port NOTIFY formChanged)
    Q_PROPERTY(QString direction MEMBER m_direction NOTIFY formChanged)
    Q_PROPERTY(QString transport MEMBER m_transport NOTIFY formChanged)
    Q_PROPERTY(bool subdomains MEMBER m_subdomains NOTIFY formChanged)
    Q_PROPERTY(bool allowed MEMBER m_allowed NOTIFY formChanged)
    Q_PROPERTY(QString profile MEMBER m_profile NOTIFY formChanged)
    Q_PROPERTY(int minutes MEMBER m_minutes NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hostLooksLikeAddress READ hostLooksLikeAddress NOTIFY formChanged)
    Q_PROPERTY(QVariantList profileOptions READ profileOptions NOTIFY inputsChanged)
    Q_PROPERTY(bool searchableProfiles READ searchableProfiles NOTIFY inputsChanged)

public:
    static constexpr const char *invalidText = QT_TRANSLATE_NOOP(
            "DestinationRuleForm",
            "Enter an app, a domain, IP address or range, and an optional port from 1 to 65535.");

    explicit DestinationRuleForm(QObject *parent = nullptr);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    AppListContext *appList() const { return m_appList; }
    void setAppList(AppListContext *appList);

    const QString &error() const { return m_error; }
    bool hostLooksLikeAddress() const { return looksLikeAddress(m_host); }
    // {value, title} for every profile that keeps rules.
    QVariantList profileOptions() const;
    bool searchableProfiles() const;

    // Starts the sheet afresh: empty fields, and the active profile when it keeps rules.
    Q_INVOKABLE void reset();
    // Checks the form and appends the rule; false, with `error` set, when it does not pass.
    Q_INVOKABLE bool addRule();
    bool addRuleAt(Date now);

    [[nodiscard]] static bool looksLikeAddress(const QString &text);
    // The port as a canonical decimal from 1 to 65535; none for anything else. A leading sign
    // and leading zeros are accepted but not kept, so the stored text matches the port.
    [[nodiscard]] static std::optional<QString> canonicalPort(QStringView text);

Q_SIGNALS:
    void inputsChanged();
    void formChanged();
    void errorChanged();

private:
    void setError(const QString &error);

    QPointer<TrafficStore> m_store;
    QPointer<AppListContext> m_appList;
    QString m_app;
    QString m_host;
    QString m_port;
    QString m_direction;
    QString m_transport;
    bool m_subdomains = true;
    bool m_allowed = false;
    QString m_profile;
    int m_minutes = 0;
    QString m_error;
};

} // namespace zoradur
