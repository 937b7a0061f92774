#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <variant>

namespace zoradur {

// Hints to the agent about what a tool does; the server does not act on them.
struct MCPToolAnnotations
{
    // Changes nothing.
    bool readOnly = false;
    // May remove or overwrite what the person has.
    bool destructive = false;
    // Calling it again with the same arguments has no further effect.
    bool idempotent = false;
    // Reaches beyond the system's own data.
    bool openWorld = false;

    bool operator==(const MCPToolAnnotations &) const = default;
};

// What a tool gives back: JSON bytes (normally an object), or a text.
struct MCPToolOutput
{
    struct Json
    {
        QByteArray bytes;
        bool operator==(const Json &) const = default;
    };
    std::variant<Json, QString> value;

    [[nodiscard]] static MCPToolOutput json(QByteArray bytes) { return {Json{std::move(bytes)}}; }
    [[nodiscard]] static MCPToolOutput text(QString text) { return {std::move(text)}; }

    bool operator==(const MCPToolOutput &) const = default;
};

// A failure the agent should read: its message is shown as it is.
using MCPToolError = Error;

// What a running call gives its tool: progress reports for the agent, and whether the agent
// cancelled the call (a long tool looks and stops early).
class MCPCallContext
{
public:
    MCPCallContext(std::function<void(const QString &)> report, std::function<bool()> cancelled)
        : m_report(std::move(report))
        , m_cancelled(std::move(cancelled))
    {
    }

    // Sends one progress notification when the agent asked for progress; else nothing.
    void report(const QString &message) const
    {
        if (m_report)
            m_report(message);
    }
    bool isCancelled() const { return m_cancelled && m_cancelled(); }

private:
    std::function<void(const QString &)> m_report;
    std::function<bool()> m_cancelled;
};

// One tool of the Model Context Protocol server: its listing and its handler. The handler runs
// on the main thread and completes exactly once, possibly later, with the output or the
// failure to show the agent; nothing is thrown.
struct MCPTool
{
    using Completion = std::function<void(Result<MCPToolOutput> output)>;
    using Handler = std::function<void(const QJsonObject &arguments,
                                       const MCPCallContext &context, Completion done)>;

    QString name;
    QString title;
    QString description;
    // The JSON Schema of the arguments, passed through unchanged.
    QJsonObject inputSchema;
    MCPToolAnnotations annotations;
    Handler handler;

    // The element of the tools/list result.
    [[nodiscard]] QJsonObject listing() const;

    // The tools/call result of what the handler gave.
    [[nodiscard]] static QJsonObject result(const Result<MCPToolOutput> &output);
    // The result that replaces the output of a call during which a save of the settings was
    // refused.
    [[nodiscard]] static QJsonObject refusalResult();
};

} // namespace zoradur
