#include "FilterEventService.h"

#include "FilterConfigurationStore.h"
#include "FilterEventServer.h"

#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/SocketCounters.h"
#include "Ipc/FilterConfigurationNotice.h"
#include "Ipc/FilterEventProtocol.h"
#include "Models/JsonCoding.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace P = FilterEventProtocol;

Q_LOGGING_CATEGORY(eventServiceLog, "zoradur.filter.service")

namespace {

// Dates that cross as ISO-8601 texts are written in whole seconds.
Date wholeSeconds(Date date)
{
    return Date::fromSecondsSince1970(std::floor(date.secondsSince1970()));
}

template<typename T>
IpcFrame dataReply(const T &value, DateCoding dates, const char *fallback)
{
    Result<QByteArray> bytes = json::encodeBytes(value, {dates});
    return IpcFrame{QJsonObject{}, bytes ? *bytes : QByteArray(fallback)};
}

IpcFrame valueReply(const QJsonValue &value)
{
    return IpcFrame{QJsonObject{{QString::fromUtf16(P::value), value}}, {}};
}

IpcFrame failureReply(const QString &message)
{
    return IpcFrame{QJsonObject{{QString::fromUtf16(P::value), false},
                                {QString::fromUtf16(P::error), message}},
                    {}};
}

// What a method's request may carry, judged before any of it is read, and how a larger one
// is answered: as the method answers a request it cannot read. Methods that carry no data
// take none, and so does a method the service does not know.
enum class Refusal { unanswered, no, failure };

struct PayloadRule
{
    const char16_t *method;
    qsizetype limit;
    Refusal refusal;
};

constexpr PayloadRule payloadRules[] = {
    {P::recentEvents, 0, Refusal::unanswered},
    {P::pendingApprovals, 0, Refusal::unanswered},
    {P::decide, 0, Refusal::no},
    {P::hostnames, 0, Refusal::unanswered},
    {P::delegatedFlows, 0, Refusal::unanswered},
    {P::protectionDigest, 0, Refusal::unanswered},
    {P::installProtection, P::protectionIndexLimit, Refusal::no},
    {P::decideApproval, P::answerLimit, Refusal::no},
    {P::newApps, 0, Refusal::unanswered},
    {P::connectionLog, 0, Refusal::unanswered},
    {P::loadConfiguration, 0, Refusal::unanswered},
    {P::saveConfiguration, P::configurationLimit, Refusal::failure},
    {P::removeConfiguration, 0, Refusal::unanswered},
    {P::socketTraffic, 0, Refusal::unanswered},
};

const PayloadRule *payloadRule(const QJsonObject &header)
{
    const QString method = header.value(QString::fromUtf16(P::method)).toString();
    for (const PayloadRule &rule : payloadRules) {
        if (method == rule.method)
            return &rule;
    }
    return nullptr;
}

quint32 payloadLimit(const QJsonObject &header)
{
    const PayloadRule *rule = payloadRule(header);
    return quint32(rule ? rule->limit : 0);
}

const char *const configurationTooLarge =
    QT_TRANSLATE_NOOP("FilterEventService", "The filter configuration is too large.");

std::optional<IpcFrame> refusal(const QJsonObject &header)
{
    const PayloadRule *rule = payloadRule(header);
    switch (rule ? rule->refusal : Refusal::unanswered) {
    case Refusal::unanswered:
        break;
    case Refusal::no:
        return valueReply(false);
    case Refusal::failure:
        return failureReply(
            QCoreApplication::translate("FilterEventService", configurationTooLarge));
    }
    return std::nullopt;
}

// The rules the configuration in force leaves out, as many as a header should carry.
void addLeftOutRules(QJsonObject &header, const QList<LeftOutRule> &rules)
{
    QJsonArray listed;
    for (const LeftOutRule &rule : rules.first(std::min(rules.size(), P::leftOutRuleLimit))) {
        LeftOutRule shown = rule;
        shown.reason.truncate(P::leftOutReasonLimit);
        if (shown.policy)
            shown.policy->truncate(P::leftOutReasonLimit);
        if (const Result<QJsonValue> encoded = json::encode(shown))
            listed.append(*encoded);
    }
    header.insert(QString::fromUtf16(P::leftOutRules), listed);
    header.insert(QString::fromUtf16(P::leftOutRuleCount), qint64(rules.size()));
}

} // namespace

FilterEventService::FilterEventService(FilterEventServer &server,
                                       FilterConfigurationStore &configuration,
                                       SocketCounters &counters, const Clock &clock,
                                       PeerRequirement requirement, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_configuration(configuration)
    , m_counters(counters)
    , m_clock(clock)
{
    m_ipc = std::make_unique<IpcServer>(
        std::move(requirement),
        [this](const IpcFrame &request, const PeerCredentials &peer, IpcResponder responder) {
            if (const std::optional<IpcFrame> reply = answer(request, peer))
                responder.reply(*reply);
            else
                responder.drop();
        },
        serverOptions(), this);
}

FilterEventService::~FilterEventService() = default;

IpcServerOptions FilterEventService::serverOptions()
{
    IpcServerOptions options;
    options.requestLimits.header = 4096;
    // Every payload is judged by its method, once the small header is in: a request over its
    // method's limit is answered unread, whatever size it announces.
    options.requestLimits.payload = std::numeric_limits<quint32>::max();
    options.payloadLimit = payloadLimit;
    options.refusal = refusal;
    return options;
}

Result<void> FilterEventService::listen(const QString &socketPath, SocketFolder::Access access)
{
    const Result<void> listening = m_ipc->listen(socketPath, access);
    if (listening)
        m_noticeFolder = QFileInfo(socketPath).path();
    return listening;
}

void FilterEventService::close()
{
    m_ipc->close();
}

std::optional<IpcFrame> FilterEventService::answer(const IpcFrame &request,
                                                   const PeerCredentials &peer)
{
    if (request.payload.size() > qsizetype(payloadLimit(request.header)))
        return refusal(request.header);
    const QString method = request.header.value(QString::fromUtf16(P::method)).toString();
    const quint32 uid = peer.uid;
    const Date now = m_clock.now();

    if (method == P::recentEvents)
        return dataReply(m_server.recentEvents(uid), DateCoding::secondsSinceReference, "[]");
    if (method == P::pendingApprovals)
        return dataReply(m_server.approvals.pending(uid, now), DateCoding::secondsSinceReference,
                         "[]");
    if (method == P::decide) {
        const QJsonValue app = request.header.value(QString::fromUtf16(P::app));
        const QJsonValue allowed = request.header.value(QString::fromUtf16(P::allowed));
        if (!app.isString() || !allowed.isBool())
            return valueReply(false);
        const ApprovalAnswer whole{app.toString(), std::nullopt, std::nullopt, allowed.toBool(),
                                   {}, std::nullopt};
        return valueReply(m_server.approvals.answer(whole, uid, now));
    }
    if (method == P::hostnames)
        return dataReply(m_server.hostnames(uid), DateCoding::iso8601, "{}");
    if (method == P::delegatedFlows) {
        QList<DelegatedFlows> flows = m_server.delegatedFlows(uid);
        for (DelegatedFlows &flow : flows)
            flow.last = wholeSeconds(flow.last);
        return dataReply(flows, DateCoding::iso8601, "[]");
    }
    if (method == P::protectionDigest)
        return valueReply(m_server.protection().digest());
    if (method == P::installProtection)
        return valueReply(m_server.protection().install(request.payload));
    if (method == P::decideApproval) {
        const Result<ApprovalAnswer> decoded = json::decodeBytes<ApprovalAnswer>(request.payload);
        if (!decoded)
            return valueReply(false);
        return valueReply(m_server.approvals.answer(*decoded, uid, now));
    }
    if (method == P::newApps) {
        QList<NewAppSighting> sightings = m_server.newApps.sightings(uid);
        for (NewAppSighting &sighting : sightings) {
            sighting.first = wholeSeconds(sighting.first);
            sighting.last = wholeSeconds(sighting.last);
        }
        return dataReply(sightings, DateCoding::iso8601, "[]");
    }
    if (method == P::connectionLog) {
        const bool record = request.header.value(QString::fromUtf16(P::record)).toBool();
        const bool browsers = request.header.value(QString::fromUtf16(P::browsers)).toBool();
        ConnectionLogSnapshot snapshot =
            m_server.log.snapshot(uid, record, browsers, now, m_clock.monotonicSeconds());
        for (ConnectionLogEntry &entry : snapshot.entries) {
            entry.first = wholeSeconds(entry.first);
            entry.last = wholeSeconds(entry.last);
        }
        if (snapshot.since)
            snapshot.since = wholeSeconds(*snapshot.since);
        return dataReply(snapshot, DateCoding::iso8601, "{}");
    }
    if (method == P::loadConfiguration || method == P::saveConfiguration
        || method == P::removeConfiguration)
        return answerConfiguration(method, request, peer);
    if (method == P::socketTraffic)
        return answerSocketTraffic(request, peer);
    return std::nullopt;
}

IpcFrame FilterEventService::answerSocketTraffic(const IpcFrame &request,
                                                 const PeerCredentials &peer)
{
    // A mark that is not one (a fraction, out of range) stands nowhere: the answer is whole.
    const auto count = [&request](const char16_t *name, double largest) -> quint64 {
        const double value = request.header.value(QString::fromUtf16(name)).toDouble();
        return value >= 0 && value <= largest && value == std::floor(value) ? quint64(value) : 0;
    };
    const SocketTrafficMark since{quint32(count(P::run, 4294967295.0)),
                                  count(P::look, 9007199254740992.0)};
    Result<SocketTrafficChanges> changes = m_counters.read(since);
    if (!changes)
        return failureReply(changes.message());
    // A user is told of their own sockets only; root of every user's.
    if (peer.uid != 0) {
        QList<SocketTraffic> mine;
        for (const SocketTraffic &socket : std::as_const(changes->sockets)) {
            if (socket.uid == peer.uid)
                mine.append(socket);
        }
        changes->sockets = std::move(mine);
        QList<SocketTrafficChanges::Gone> gone;
        for (const SocketTrafficChanges::Gone &socket : std::as_const(changes->gone)) {
            if (socket.uid == peer.uid)
                gone.append(socket);
        }
        changes->gone = std::move(gone);
    }
    if (changes->sockets.size() > P::socketTrafficRecordLimit)
        changes->sockets.resize(P::socketTrafficRecordLimit);
    return IpcFrame{QJsonObject{{QString::fromUtf16(P::value), true}}, changes->encode()};
}

IpcFrame FilterEventService::answerConfiguration(QStringView method, const IpcFrame &request,
                                                 const PeerCredentials &peer)
{
    if (method == P::loadConfiguration) {
        const std::optional<FilterConfigurationStore::Stored> stored = m_configuration.stored();
        QJsonObject header{{QString::fromUtf16(P::exists), stored.has_value()},
                           {QString::fromUtf16(P::enabled), stored && stored->enabled}};
        if (stored)
            addLeftOutRules(header, m_configuration.leftOutRules());
        return IpcFrame{header, stored ? QJsonDocument(stored->configuration).toJson(
                                             QJsonDocument::Compact)
                                       : QByteArray()};
    }
    Result<void> done;
    if (method == P::saveConfiguration) {
        const bool enabled = request.header.value(QString::fromUtf16(P::enabled)).toBool();
        done = m_configuration.save(enabled, request.payload);
    } else {
        done = m_configuration.remove();
    }
    if (!done)
        return failureReply(done.message());
    if (m_noticeFolder) {
        if (const Result<void> posted = FilterConfigurationNotice::post(*m_noticeFolder, peer.pid);
            !posted)
            qCWarning(eventServiceLog)
                << "the apps are not told of the configuration change:" << posted.message();
    }
    Q_EMIT configurationChanged();
    return valueReply(true);
}

} // namespace zoradur
