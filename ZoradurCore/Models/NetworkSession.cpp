#include "NetworkSession.h"

#include <utility>

namespace zoradur {

NetworkSession::NetworkSession(QString name, quint64 received, quint64 sent,
                               std::optional<bool> identified, std::optional<quint64> local,
                               std::optional<quint64> unattributed,
                               std::optional<QUuid> budgetSession)
    : name(std::move(name))
    , received(received)
    , sent(sent)
    , identified(identified)
    , local(local)
    , unattributed(unattributed)
    , budgetSession(budgetSession)
{ }

} // namespace zoradur
