#pragma once

#include "Agents/AgentNetworkLogStore.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The core's agent network log as the views name it; they reach the app's one through
// Services and hand it to the view models that read it.
struct AgentNetworkLogStoreForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::AgentNetworkLogStore)
    QML_NAMED_ELEMENT(AgentNetworkLogStore)
    QML_UNCREATABLE("Reached through Services.agentLog")
};

} // namespace zoradur
