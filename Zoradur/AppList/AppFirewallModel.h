#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("AppListContext.h")

namespace zoradur {

class AppListContext;

// The "Firewall" section of one app's bandwidth panel: whether the app asks before new
// destinations, the developer-wide rule, and (in its own row) the networks it may connect on.
// Collapsed, its header sums up what is set. The developer is looked up once per panel, from
// the signature of the app's code; code on this system carries no developer Team ID, so the
// look-up finds none and the panel says that only the app's own rule applies.
class AppFirewallModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zoradur::AppListContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QList<QString> ids READ ids WRITE setIds NOTIFY changed)
    Q_PROPERTY(QString bundlePath READ bundlePath WRITE setBundlePath NOTIFY changed)
    Q_PROPERTY(QList<QString> networkKeys READ networkKeys WRITE setNetworkKeys NOTIFY changed)
    Q_PROPERTY(QList<QString> networkIds READ networkIds NOTIFY changed)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(bool unrestricted READ unrestricted NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool asksForDestinations READ asksForDestinations WRITE setAsksForDestinations NOTIFY
                   changed)
    Q_PROPERTY(QString askExplanation READ askExplanation NOTIFY changed)
    Q_PROPERTY(bool developerRuleAvailable READ developerRuleAvailable NOTIFY changed)
    Q_PROPERTY(DeveloperChoice developerChoice READ developerChoice WRITE setDeveloperChoice NOTIFY
                   changed)
    Q_PROPERTY(QString developerExplanation READ developerExplanation NOTIFY changed)
    Q_PROPERTY(QString developerNote READ developerNote NOTIFY changed)

public:
    enum class DeveloperChoice { None, Allow, Block };
    Q_ENUM(DeveloperChoice)

    // What the look-up found in the app's signature.
    struct Developer
    {
        QString team;
        QString name;
    };

    explicit AppFirewallModel(QObject *parent = nullptr);

    AppListContext *context() const { return m_context; }
    void setContext(AppListContext *context);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList ids() const { return m_ids; }
    void setIds(const QStringList &ids);
    QString bundlePath() const { return m_bundlePath; }
    void setBundlePath(const QString &path);
    QStringList networkKeys() const { return m_networkKeys; }
    void setNetworkKeys(const QStringList &keys);
    // The keys the networks limit is stored under: the network keys, else the ids.
    QStringList networkIds() const { return m_networkKeys.isEmpty() ? m_ids : m_networkKeys; }

    bool open() const;
    void setOpen(bool open);
    bool unrestricted() const;
    // The collapsed header's tags joined by " · "; empty when nothing is set.
    QString summary() const;
    bool asksForDestinations() const;
    // Lists every key of the app, or takes every one off the list.
    void setAsksForDestinations(bool asks);
    QString askExplanation() const;
    bool developerRuleAvailable() const;
    DeveloperChoice developerChoice() const;
    void setDeveloperChoice(DeveloperChoice choice);
    QString developerExplanation() const;
    // Once the look-up started and no developer rule can be offered: why not.
    QString developerNote() const;
    bool looked() const { return m_looked; }

    // Looks the developer up, once for the life of the panel, off the main thread.
    Q_INVOKABLE void lookUpDeveloper();
    // For tests: as if the look-up had found this.
    void setDeveloper(const std::optional<Developer> &developer);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void contextChanged();
    void changed();
    void openChanged();

private:
    std::optional<QString> developerKey() const;

    QPointer<AppListContext> m_context;
    QString m_name;
    QStringList m_ids;
    QString m_bundlePath;
    QStringList m_networkKeys;
    std::optional<Developer> m_developer;
    bool m_looked = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zoradur
