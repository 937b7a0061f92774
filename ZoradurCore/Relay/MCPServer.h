#pragma once

#include "MCPTool.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

class LocalFiles;

// A Model Context Protocol server (JSON-RPC 2.0) for one agent, serving a fixed catalogue of
// tools on behalf of a host that owns the transport: the host hands every incoming message to
// `receive` and puts what `write` gives on the wire. It answers initialize, ping, tools/list
// and tools/call, sends progress while a call runs, honours cancellation, takes batches, and
// answers malformed input with the protocol's error codes. Every message it writes is compact
// JSON with sorted keys. Main thread; each call is served by its own task on the event loop.
class MCPServer : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QByteArray &message)>;

    // The server's own version first.
    [[nodiscard]] static const QStringList &supportedVersions();
    // "s:" and a string id, else "n:" and the id's JSON text: 1 and "1" differ.
    [[nodiscard]] static QString requestKey(const QJsonValue &id);

    // Tool names must be unique. `files` counts refused saves of the settings, which a call
    // must not hide.
    MCPServer(const QString &name, const QString &title, const QString &version,
              QString instructions, const QList<MCPTool> &tools, Sink write,
              const LocalFiles &files, QObject *parent = nullptr);
    ~MCPServer() override;

    // One incoming message, without its line terminator. Never fails: problems become error
    // replies or are ignored.
    void receive(const QByteArray &bytes);
    // Runs `done` once no call runs any more (at once, later, when none runs now).
    void waitForCalls(std::function<void()> done);
    bool hasRunningCalls() const { return !m_running.isEmpty(); }

private:
    struct Task
    {
        bool cancelled = false;
    };
    using Reply = std::function<void(std::optional<QJsonObject> reply)>;

    void receiveObject(const QJsonObject &message);
    void receiveBatch(const QJsonArray &batch);
    void answer(const QJsonValue &message, const std::shared_ptr<Task> &task, Reply done);
    void callTool(const QJsonValue &id, const QJsonObject &params,
                  const std::shared_ptr<Task> &task, Reply done);
    void cancel(const QString &key);
    // The call's entries go: its request key only while it still names the call.
    void finish(const QUuid &call, const std::optional<QString> &key);
    void send(const QJsonValue &message);
    void notifyWaiters();

    QJsonObject m_info;
    QString m_instructions;
    QHash<QString, MCPTool> m_tools;
    QStringList m_order;
    Sink m_write;
    const LocalFiles &m_files;
    QHash<QUuid, std::shared_ptr<Task>> m_running;
    QHash<QString, QUuid> m_requests;
    QList<std::function<void()>> m_waiters;
};

} // namespace zoradur
