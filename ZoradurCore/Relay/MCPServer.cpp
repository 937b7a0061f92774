#include "MCPServer.h"

#include "Models/LocalFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;

QJsonObject errorReply(int code, const QString &message, const QJsonValue &id)
{
    return {
        {u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, message}}},
        {u"id"_s, id},
        {u"jsonrpc"_s, u"2.0"_s},
    };
}

QJsonObject successReply(const QJsonValue &id, const QJsonObject &result)
{
    return {{u"id"_s, id}, {u"jsonrpc"_s, u"2.0"_s}, {u"result"_s, result}};
}

// The id of a message when it has one, else null.
QJsonValue idOf(const QJsonValue &message)
{
    const QJsonValue id = message.toObject().value(u"id"_s);
    return id.isUndefined() ? QJsonValue() : id;
}

std::optional<QString> keyOf(const QJsonValue &message)
{
    if (!message.isObject() || !message.toObject().contains(u"id"_s))
        return std::nullopt;
    return MCPServer::requestKey(message.toObject().value(u"id"_s));
}

bool isBlank(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; });
}

} // namespace

const QStringList &MCPServer::supportedVersions()
{
    static const QStringList versions{u"2025-11-25"_s, u"2025-06-18"_s, u"2025-03-26"_s,
                                      u"2024-11-05"_s};
    return versions;
}

QString MCPServer::requestKey(const QJsonValue &id)
{
    if (id.isString())
        return u"s:"_s + id.toString();
    // The value's own JSON text: a number's decimal digits, "null", "true".
    const QByteArray wrapped = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact);
    return u"n:"_s + QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

MCPServer::MCPServer(const QString &name, const QString &title, const QString &version,
                     QString instructions, const QList<MCPTool> &tools, Sink write,
                     const LocalFiles &files, QObject *parent)
    : QObject(parent)
    , m_info{{u"name"_s, name}, {u"title"_s, title}, {u"version"_s, version}}
    , m_instructions(std::move(instructions))
    , m_write(std::move(write))
    , m_files(files)
{
    for (const MCPTool &tool : tools) {
        Q_ASSERT_X(!m_tools.contains(tool.name), "MCPServer", "two tools share a name");
        m_tools.insert(tool.name, tool);
        m_order.append(tool.name);
    }
}

MCPServer::~MCPServer() = default;

void MCPServer::receive(const QByteArray &bytes)
{
    if (isBlank(bytes))
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || (!document.isArray() && !document.isObject())) {
        send(errorReply(parseError, u"Parse error"_s, QJsonValue()));
        return;
    }
    if (document.isArray()) {
        if (document.array().isEmpty()) {
            send(errorReply(invalidRequest, u"Invalid Request"_s, QJsonValue()));
            return;
        }
        receiveBatch(document.array());
        return;
    }
    receiveObject(document.object());
}

void MCPServer::receiveObject(const QJsonObject &message)
{
    const QJsonValue method = message.value(u"method"_s);
    if (method.isUndefined() && (message.contains(u"result"_s) || message.contains(u"error"_s)))
        return; // a reply of the client
    if (!method.isString()) {
        send(errorReply(invalidRequest, u"Invalid Request"_s, idOf(message)));
        return;
    }
    const QJsonValue params = message.value(u"params"_s);
    if (method.toString() == "notifications/cancelled"_L1 && params.isObject()
        && params.toObject().contains(u"requestId"_s)) {
        cancel(requestKey(params.toObject().value(u"requestId"_s)));
        return;
    }
    if (!message.contains(u"id"_s))
        return; // a notification nothing listens for
    const QUuid call = QUuid::createUuid();
    const QString key = requestKey(message.value(u"id"_s));
    m_requests.insert(key, call);
    auto task = std::make_shared<Task>();
    m_running.insert(call, task);
    // The task begins after this receive has returned, so its entries are in place first.
    QTimer::singleShot(0, this, [this, message, task, call, key] {
        answer(message, task, [this, task, call, key](std::optional<QJsonObject> reply) {
            if (reply && !task->cancelled)
                send(*reply);
            finish(call, key);
        });
    });
}

void MCPServer::receiveBatch(const QJsonArray &batch)
{
    struct Collected
    {
        QMap<qsizetype, QJsonObject> replies;
        qsizetype left = 0;
    };
    auto collected = std::make_shared<Collected>();
    collected->left = batch.size();
    const QUuid completion = QUuid::createUuid();
    m_running.insert(completion, std::make_shared<Task>());
    // Replies go out together, in batch order, once every element has finished.
    const auto elementDone = [this, collected, completion] {
        if (--collected->left > 0)
            return;
        if (!collected->replies.isEmpty()) {
            QJsonArray replies;
            for (const QJsonObject &reply : std::as_const(collected->replies))
                replies.append(reply);
            send(replies);
        }
        finish(completion, std::nullopt);
    };
    for (qsizetype position = 0; position < batch.size(); ++position) {
        const QJsonValue element = batch.at(position);
        const QUuid call = QUuid::createUuid();
        const std::optional<QString> key = keyOf(element);
        if (key)
            m_requests.insert(*key, call);
        auto task = std::make_shared<Task>();
        m_running.insert(call, task);
        QTimer::singleShot(0, this, [=, this] {
            if (task->cancelled) {
                finish(call, key);
                elementDone();
                return;
            }
            answer(element, task, [=, this](std::optional<QJsonObject> reply) {
                if (reply && !task->cancelled)
                    collected->replies.insert(position, *reply);
                finish(call, key);
                elementDone();
            });
        });
    }
}

void MCPServer::answer(const QJsonValue &message, const std::shared_ptr<Task> &task, Reply done)
{
    const QJsonObject object = message.toObject();
    if (!message.isObject() || object.value(u"jsonrpc"_s) != QJsonValue(u"2.0"_s)
        || !object.value(u"method"_s).isString())
        return done(errorReply(invalidRequest, u"Invalid Request"_s, idOf(message)));
    if (!object.contains(u"id"_s))
        return done(std::nullopt);
    const QJsonValue id = object.value(u"id"_s);
    const QJsonValue paramsValue = object.value(u"params"_s);
    const QJsonObject params = paramsValue.isObject() ? paramsValue.toObject() : QJsonObject();
    const QString method = object.value(u"method"_s).toString();
    if (method == "initialize"_L1) {
        const QJsonValue requested = params.value(u"protocolVersion"_s);
        const QString version =
            requested.isString() && supportedVersions().contains(requested.toString())
            ? requested.toString()
            : supportedVersions().constFirst();
        return done(successReply(
            id, {{u"capabilities"_s,
                  QJsonObject{{u"tools"_s, QJsonObject{{u"listChanged"_s, false}}}}},
                 {u"instructions"_s, m_instructions},
                 {u"protocolVersion"_s, version},
                 {u"serverInfo"_s, m_info}}));
    }
    if (method == "ping"_L1)
        return done(successReply(id, QJsonObject()));
    if (method == "tools/list"_L1) {
        QJsonArray listings;
        for (const QString &name : std::as_const(m_order))
            listings.append(m_tools.value(name).listing());
        return done(successReply(id, {{u"tools"_s, listings}}));
    }
    if (method == "tools/call"_L1)
        return callTool(id, params, task, std::move(done));
    done(errorReply(methodNotFound, u"Method not found: "_s + method, id));
}

void MCPServer::callTool(const QJsonValue &id, const QJsonObject &params,
                         const std::shared_ptr<Task> &task, Reply done)
{
    const QJsonValue name = params.value(u"name"_s);
    if (!name.isString() || !m_tools.contains(name.toString()))
        return done(errorReply(invalidParams,
                               u"Unknown tool: "_s
                                   + (name.isString() ? name.toString() : u"missing name"_s),
                               id));
    const QJsonValue arguments = params.value(u"arguments"_s);
    if (!arguments.isUndefined() && !arguments.isObject())
        return done(
            errorReply(invalidParams, u"Tool arguments must be an object"_s, id));
    const QJsonValue meta = params.value(u"_meta"_s);
    std::optional<QJsonValue> token;
    if (meta.isObject() && meta.toObject().contains(u"progressToken"_s))
        token = meta.toObject().value(u"progressToken"_s);

    // Reports hold the server weakly: a report after it went writes nothing.
    auto reports = std::make_shared<qint64>(0);
    const MCPCallContext context(
        [server = QPointer<MCPServer>(this), token, reports](const QString &message) {
            if (!token || !server)
                return;
            ++*reports;
            server->send(QJsonObject{
                {u"jsonrpc"_s, u"2.0"_s},
                {u"method"_s, u"notifications/progress"_s},
                {u"params"_s, QJsonObject{{u"message"_s, message},
                                          {u"progress"_s, *reports},
                                          {u"progressToken"_s, *token}}},
            });
        },
        [task] { return task->cancelled; });

    const qint64 refusedBefore = m_files.refused();
    const MCPTool &tool = m_tools[name.toString()];
    auto completed = std::make_shared<bool>(false);
    tool.handler(arguments.toObject(), context,
                 [this, id, refusedBefore, completed, done = std::move(done)](
                     Result<MCPToolOutput> output) {
                     if (std::exchange(*completed, true))
                         return;
                     // A save of the settings refused while the tool ran means it did not do
                     // what it may report.
                     const QJsonObject result = output && m_files.refused() > refusedBefore
                         ? MCPTool::refusalResult()
                         : MCPTool::result(output);
                     done(successReply(id, result));
                 });
}

void MCPServer::cancel(const QString &key)
{
    const auto found = m_requests.constFind(key);
    if (found == m_requests.cend())
        return;
    const QUuid call = found.value();
    m_requests.erase(found);
    if (const std::shared_ptr<Task> task = m_running.take(call))
        task->cancelled = true;
    notifyWaiters();
}

void MCPServer::finish(const QUuid &call, const std::optional<QString> &key)
{
    if (key && m_requests.value(*key) == call)
        m_requests.remove(*key);
    m_running.remove(call);
    notifyWaiters();
}

void MCPServer::send(const QJsonValue &message)
{
    const QByteArray bytes = message.isArray()
        ? QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact)
        : QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact);
    m_write(bytes);
}

void MCPServer::waitForCalls(std::function<void()> done)
{
    m_waiters.append(std::move(done));
    notifyWaiters();
}

void MCPServer::notifyWaiters()
{
    if (!m_running.isEmpty() || m_waiters.isEmpty())
        return;
    const QList<std::function<void()>> waiters = std::exchange(m_waiters, {});
    QTimer::singleShot(0, this, [waiters] {
        for (const std::function<void()> &waiter : waiters)
            waiter();
    });
}

} // namespace zoradur
