#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// A recognised AI coding agent, or the host application an agent runs in (app true).
struct AgentIdentity
{
    QString id; // the key after "agent:"
    QString name;
    bool app = false;

    bool operator==(const AgentIdentity &) const = default;
};

// Recognises AI coding agents by executable or bundle path, process name and arguments.
class AgentIdentification
{
public:
    virtual ~AgentIdentification() = default;
    virtual std::optional<AgentIdentity>
    identify(const std::optional<QString> &path, const QString &name,
             const std::optional<QStringList> &arguments) const = 0;
};

} // namespace zoradur
