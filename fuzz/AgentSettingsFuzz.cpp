// An agent's settings file is the agent's and the person's: whatever it holds, connecting must
// either refuse it or register the hook under every event, connecting again must change
// nothing, and disconnecting must leave no handler of the app behind.
#include "Agents/AgentConnector.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    auto parsed = OrderedJSON::parse(bytes);
    if (!std::holds_alternative<OrderedJSON>(parsed))
        return 0;
    const OrderedJSON value = std::get<OrderedJSON>(std::move(parsed));
    const AgentHooks hooks = *AgentKinds::hooks(AgentKind::claude);
    const QString tool = QStringLiteral("/opt/My Tools/zoradur");
    const Result<OrderedJSON> added =
        AgentConnector::addingHooks(value, hooks.events, hooks.agent, tool);
    if (!added)
        return 0;
    const QSet<QString> installed = AgentConnector::installedHookEvents(*added);
    for (const QString &event : hooks.events) {
        if (!installed.contains(event))
            std::abort();
    }
    const Result<OrderedJSON> again =
        AgentConnector::addingHooks(*added, hooks.events, hooks.agent, tool);
    if (!again || !(*again == *added))
        std::abort();
    if (!AgentConnector::installedHookEvents(AgentConnector::removingHooks(*added)).isEmpty())
        std::abort();
    (void)AgentConnector::hooksNeedReview(QStringLiteral("/home/a/.codex/hooks.json"), *added,
                                          QString());
    return 0;
}
