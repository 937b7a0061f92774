#include "FilterServiceClient.h"

#include "FilterEventProtocol.h"
#include "FilterSigning.h"
#include "IpcClient.h"
#include "SocketFolder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace P = FilterEventProtocol;

namespace {

const char *const notStored =
    QT_TRANSLATE_NOOP("FilterServiceClient", "The filter didn’t store the configuration.");
const char *const noService =
    QT_TRANSLATE_NOOP("FilterServiceClient", "The filter has no service to call.");
const char *const unreadableAnswer =
    QT_TRANSLATE_NOOP("FilterServiceClient", "The filter’s answer couldn’t be read.");
const char *const configurationTooLarge =
    QT_TRANSLATE_NOOP("FilterServiceClient", "The filter configuration is too large.");

QString text(const char *source)
{
    return QCoreApplication::translate("FilterServiceClient", source);
}

IpcFrame request(const char16_t *method, QJsonObject arguments = {}, QByteArray payload = {})
{
    arguments.insert(QString::fromUtf16(P::method), QString::fromUtf16(method));
    return IpcFrame{std::move(arguments), std::move(payload)};
}

static_assert(P::configurationLimit <= FilterServiceClient::replyLimit,
              "a stored configuration must fit in the reply that loads it");

IpcClientOptions options()
{
    IpcClientOptions options;
    options.replyLimits.payload = quint32(FilterServiceClient::replyLimit);
    options.readTimeout = FilterServiceClient::callTimeout;
    options.callTimeout = FilterServiceClient::callTimeout;
    return options;
}

// One request walking the service names until one answers.
struct Attempts
{
    IpcFrame request;
    QStringList names;
    qsizetype next = 0;
    QPointer<QObject> context;
    std::function<void(Result<IpcFrame>)> done;
};

} // namespace

QString FilterServiceClient::defaultRuntimeFolder()
{
    return u"/run/"_s + QString::fromUtf16(FilterSigning::filterIdentifier);
}

FilterServiceClient::FilterServiceClient(FilterService &names, QString runtimeFolder,
                                         std::optional<PeerRequirement> requirement,
                                         std::optional<QString> bundledBuild)
    : m_names(names)
    , m_runtimeFolder(std::move(runtimeFolder))
    , m_requirement(requirement ? *requirement
                                : FilterSigning::requirement(
                                    QString::fromUtf16(FilterSigning::filterIdentifier)))
    , m_bundledBuild(std::move(bundledBuild))
{ }

void FilterServiceClient::send(const IpcFrame &frame, QObject *context, FrameDone done) const
{
    auto attempts = std::make_shared<Attempts>();
    attempts->request = frame;
    attempts->names = m_names.names(m_bundledBuild);
    attempts->context = context;
    attempts->done = std::move(done);
    if (attempts->names.isEmpty()) {
        QTimer::singleShot(0, context, [attempts] { attempts->done(Error{text(noService)}); });
        return;
    }

    // Copies, so that an attempt in flight does not need the client.
    FilterService *names = &m_names;
    const QString folder = m_runtimeFolder;
    const PeerRequirement requirement = m_requirement;
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [attempts, names, folder, requirement, weakAttempt = std::weak_ptr(attempt)] {
        if (!attempts->context)
            return;
        const QString name = attempts->names.at(attempts->next++);
        const IpcClient client(SocketFolder::socketPath(folder, name), requirement, options());
        client.call(attempts->request, attempts->context,
                    [attempts, names, name, again = weakAttempt.lock()](Result<IpcFrame> reply) {
                        if (reply) {
                            names->reached(name);
                            return attempts->done(std::move(reply));
                        }
                        names->failed(name);
                        if (attempts->next < attempts->names.size() && again)
                            return (*again)();
                        attempts->done(std::move(reply));
                    });
    };
    (*attempt)();
}

void FilterServiceClient::data(const IpcFrame &frame, QObject *context, DataDone done) const
{
    send(frame, context, [done = std::move(done)](Result<IpcFrame> reply) {
        if (!reply)
            return done(reply.error());
        done(std::move(reply->payload));
    });
}

void FilterServiceClient::flag(const IpcFrame &frame, QObject *context, FlagDone done) const
{
    send(frame, context, [done = std::move(done)](Result<IpcFrame> reply) {
        if (!reply)
            return done(reply.error());
        const QJsonValue value = reply->header.value(QString::fromUtf16(P::value));
        if (!value.isBool())
            return done(Error{text(unreadableAnswer)});
        done(value.toBool());
    });
}

void FilterServiceClient::stored(const IpcFrame &frame, QObject *context, StoredDone done) const
{
    send(frame, context, [done = std::move(done)](Result<IpcFrame> reply) {
        if (!reply)
            return done(reply.error());
        if (reply->header.value(QString::fromUtf16(P::value)).toBool())
            return done({});
        const QString message = reply->header.value(QString::fromUtf16(P::error)).toString();
        done(Error{message.isEmpty() ? text(notStored) : message});
    });
}

void FilterServiceClient::recentEvents(QObject *context, DataDone done) const
{
    data(request(P::recentEvents), context, std::move(done));
}

void FilterServiceClient::pendingApprovals(QObject *context, DataDone done) const
{
    data(request(P::pendingApprovals), context, std::move(done));
}

void FilterServiceClient::hostnames(QObject *context, DataDone done) const
{
    data(request(P::hostnames), context, std::move(done));
}

void FilterServiceClient::delegatedFlows(QObject *context, DataDone done) const
{
    data(request(P::delegatedFlows), context, std::move(done));
}

void FilterServiceClient::newApps(QObject *context, DataDone done) const
{
    data(request(P::newApps), context, std::move(done));
}

void FilterServiceClient::connectionLog(bool record, bool browsers, QObject *context,
                                        DataDone done) const
{
    data(request(P::connectionLog,
                 {{QString::fromUtf16(P::record), record},
                  {QString::fromUtf16(P::browsers), browsers}}),
         context, std::move(done));
}

void FilterServiceClient::protectionDigest(QObject *context, TextDone done) const
{
    send(request(P::protectionDigest), context, [done = std::move(done)](Result<IpcFrame> reply) {
        if (!reply)
            return done(reply.error());
        const QJsonValue value = reply->header.value(QString::fromUtf16(P::value));
        if (!value.isString())
            return done(Error{text(unreadableAnswer)});
        done(value.toString());
    });
}

void FilterServiceClient::installProtection(const QByteArray &index, QObject *context,
                                            FlagDone done) const
{
    flag(request(P::installProtection, {}, index), context, std::move(done));
}

void FilterServiceClient::decideApproval(const QByteArray &answer, QObject *context,
                                         FlagDone done) const
{
    flag(request(P::decideApproval, {}, answer), context, std::move(done));
}

void FilterServiceClient::decide(const QString &app, bool allowed, QObject *context,
                                 FlagDone done) const
{
    flag(request(P::decide,
                 {{QString::fromUtf16(P::app), app}, {QString::fromUtf16(P::allowed), allowed}}),
         context, std::move(done));
}

void FilterServiceClient::loadConfiguration(QObject *context, ConfigurationDone done) const
{
    send(request(P::loadConfiguration), context, [done = std::move(done)](Result<IpcFrame> reply) {
        if (!reply)
            return done(reply.error());
        Configuration configuration;
        configuration.exists = reply->header.value(QString::fromUtf16(P::exists)).toBool();
        configuration.enabled = reply->header.value(QString::fromUtf16(P::enabled)).toBool();
        if (configuration.exists) {
            const QJsonDocument document = QJsonDocument::fromJson(reply->payload);
            if (!document.isObject())
                return done(Error{text(unreadableAnswer)});
            configuration.dictionary = document.object();
        }
        configuration.leftOutRules =
            reply->header.value(QString::fromUtf16(P::leftOutRules)).toArray();
        // Never fewer than are listed, whatever the count says.
        configuration.leftOutRuleCount =
            std::max(reply->header.value(QString::fromUtf16(P::leftOutRuleCount)).toInteger(),
                     qint64(configuration.leftOutRules.size()));
        done(std::move(configuration));
    });
}

void FilterServiceClient::saveConfiguration(bool enabled, const QJsonObject &dictionary,
                                            QObject *context, StoredDone done) const
{
    QByteArray json = QJsonDocument(dictionary).toJson(QJsonDocument::Compact);
    // The filter would refuse it unread; one larger than the socket takes at once would end
    // in a broken connection before its answer could be read.
    if (json.size() > P::configurationLimit) {
        QTimer::singleShot(0, context,
                           [done = std::move(done)] { done(Error{text(configurationTooLarge)}); });
        return;
    }
    stored(
        request(P::saveConfiguration, {{QString::fromUtf16(P::enabled), enabled}}, std::move(json)),
        context, std::move(done));
}

void FilterServiceClient::removeConfiguration(QObject *context, StoredDone done) const
{
    stored(request(P::removeConfiguration), context, std::move(done));
}

} // namespace zoradur
