#include "DecisionService.h"

#include "ApprovalGroup.h"
#include "Platform/Keychain.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DecisionService", text);
}

} // namespace

DecisionService::DecisionService(QNetworkAccessManager &network, const Keychain &keychain,
                                 Settings settings, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_keychain(keychain)
    , m_settings(std::move(settings))
{ }

void DecisionService::decide(const QList<ApprovalGroup> &groups, const QString &goal,
                             DeciderProvider provider, Done done)
{
    const QByteArray body =
        QJsonDocument(ApprovalDecider::requestBody(groups, goal, DeciderProviders::model(provider)))
            .toJson(QJsonDocument::Compact);
    const int count = int(groups.size());
    m_keychain.readPassword(
        QString::fromLatin1(DeciderProviders::keychainService),
        QString::fromLatin1(DeciderProviders::keychainAccount), this,
        [this, body, count, done = std::move(done)](Result<std::optional<QString>> key) {
            if (!key)
                return finish(done, key.error());
            if (!*key || (*key)->isEmpty())
                return done(Verdicts{});
            send(body, count, **key, done);
        });
}

void DecisionService::send(const QByteArray &body, int count, const QString &key, Done done)
{
    QUrl endpoint = m_settings.base;
    if (endpoint.scheme() != "https"_L1 || endpoint.host().isEmpty()) {
        return finish(done, Error{translated("The decision service needs an https address.")});
    }
    endpoint.setPath(QString::fromLatin1(DeciderProviders::endpointPath));
    QNetworkRequest request(endpoint);
    request.setTransferTimeout(timeoutMilliseconds);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("content-type", "application/json");
    if (!m_settings.referer.isEmpty())
        request.setRawHeader("HTTP-Referer", m_settings.referer.toUtf8());
    request.setRawHeader("X-Title", "Zoradur");
    if (!m_settings.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_settings.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply *reply = m_network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, count, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return finish(done, Error{reply->errorString()});
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
        if (status.toInt() != 200) {
            const QJsonValue message = object.value(u"error"_s).toObject().value(u"message"_s);
            return finish(done,
                          Error{message.isString() && !message.toString().isEmpty()
                                    ? message.toString()
                                    : translated("The model didn’t answer.")});
        }
        finish(done,
               Verdicts(ApprovalDecider::verdicts(object, count, ApprovalDecider::threshold)));
    });
}

void DecisionService::finish(const Done &done, Result<Verdicts> result)
{
    const std::optional<QString> error = result ? std::nullopt : std::optional(result.message());
    if (error != m_lastError) {
        m_lastError = error;
        Q_EMIT lastErrorChanged();
    }
    done(std::move(result));
}

} // namespace zoradur
