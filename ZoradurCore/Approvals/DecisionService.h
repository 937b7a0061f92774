#pragma once

#include "ApprovalDecider.h"
#include "Models/Result.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace zoradur {

class Keychain;
struct ApprovalGroup;

// The exchange with the outside decision service: the open groups in one request, the key
// from the keychain, and the answer read with the confidence threshold. The service's key
// lives only in the keychain; without a keychain this decider is unavailable and says why.
class DecisionService : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMilliseconds = 20'000;

    struct Settings
    {
        // The routing service; only an https address is used.
        QUrl base{QStringLiteral("https://openrouter.ai")};
        // The product's web site, sent as "HTTP-Referer"; left out when empty.
        QString referer;
        // Certificates trusted besides the system's, for a service with its own authority.
        QList<QSslCertificate> extraAuthorities;
    };

    // What one pass gets: the verdicts by group position, or none when no key is stored (no
    // request is made then).
    using Verdicts = std::optional<QMap<int, DeciderVerdict>>;
    using Done = std::function<void(Result<Verdicts>)>;

    DecisionService(QNetworkAccessManager &network, const Keychain &keychain, Settings settings,
                    QObject *parent = nullptr);

    // The last failure's description, shown with the decider; a later success clears it.
    const std::optional<QString> &lastError() const { return m_lastError; }

    // Asks the service about the groups in order; `provider` must need a key. Virtual so that
    // tests of its callers can answer in their own time.
    virtual void decide(const QList<ApprovalGroup> &groups, const QString &goal,
                        DeciderProvider provider, Done done);

Q_SIGNALS:
    void lastErrorChanged();

private:
    void send(const QByteArray &body, int count, const QString &key, Done done);
    void finish(const Done &done, Result<Verdicts> result);

    QNetworkAccessManager &m_network;
    const Keychain &m_keychain;
    Settings m_settings;
    std::optional<QString> m_lastError;
};

} // namespace zoradur
