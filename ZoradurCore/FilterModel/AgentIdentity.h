#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// A recognised AI coding agent: a command-line agent, or an agent that is itself a desktop
// app (app true).
struct AgentIdentity
{
    QString id; // the key after "agent:"
    QString name;
    bool app = false;

    bool operator==(const AgentIdentity &) const = default;

    // All three members are required when reading.
    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"app", self.app);
    }
};

inline size_t qHash(const AgentIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.id, identity.name, identity.app);
}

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
