// Agents hand their hook payloads to `zoradur agent-event` on standard input, and the spool's
// lines come back from a file any process of the person can write: whatever the bytes, reading
// must not crash, a recognised run state always comes with the event that named it, a
// rate-limit message always says so, and every event read back is valid and reads the same
// after it is written again.
#include "Agents/AgentEvent.h"
#include "Relay/AgentEventCommand.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        const AgentEvent::Hook hook(document.object());
        if (hook.kind && !hook.event && !hook.message)
            std::abort();
        if (hook.message && hook.message->startsWith(QStringLiteral("Rate-limited"))
            && hook.kind != AgentEvent::Kind::waiting)
            std::abort();
    }
    const Date now = Date::fromSecondsSinceReference(790000000);
    const Result<std::optional<AgentEvent>> event =
        AgentEventCommand::event(bytes, QStringLiteral("claude"), 42, now);
    if (event && *event && (*event)->message && (*event)->message->size() > 400)
        std::abort();
    if (const std::optional<AgentEvent> decoded = AgentEvent::decode(bytes)) {
        if (!decoded->isValid() || AgentEvent::decode(decoded->encoded()) != decoded)
            std::abort();
    }
    return 0;
}
