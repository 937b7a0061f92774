#pragma once

#include "FilterModel/AgentIdentity.h"

#include <QHash>
#include <QList>

namespace zoradur::test {

// Answers the identity listed for the path, else for the name; records every question.
class FakeAgentIdentification final : public AgentIdentification
{
public:
    struct Call
    {
        std::optional<QString> path;
        QString name;
        std::optional<QStringList> arguments;
    };

    std::optional<AgentIdentity>
    identify(const std::optional<QString> &path, const QString &name,
             const std::optional<QStringList> &arguments) const override;

    QHash<QString, AgentIdentity> byPath;
    QHash<QString, AgentIdentity> byName;
    mutable QList<Call> calls;
};

} // namespace zoradur::test
