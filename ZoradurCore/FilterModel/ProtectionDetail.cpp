#include "ProtectionDetail.h"

#include "AgentHost.h"

#include <QCoreApplication>

namespace zoradur {

QString ProtectionDetail::summary() const
{
    // The kind as a person reads it; agent guard is two words there.
    const QString word = kind == Kind::agentGuard
        ? QCoreApplication::translate("ProtectionDetail", "agent guard")
        : rawValue(kind);
    return QCoreApplication::translate("ProtectionDetail", "Protection: %1 · %2 · %3",
                                       "kind, list name, host")
        .arg(word, list, host);
}

std::optional<QString> ProtectionDetail::agentLabel() const
{
    if (!agent)
        return std::nullopt;
    return AgentHost::label(*agent, agentHostApp);
}

bool ProtectionDetail::isThreat(Kind kind)
{
    return kind != Kind::tracker && kind != Kind::agentGuard;
}

} // namespace zoradur
