#pragma once

#include "AgentIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace zoradur {

// Recognises an AI coding agent from one process's executable path, process name and
// arguments: by the agent's executable name, the desktop app it is, or the script package an
// interpreter runs. Pure table lookups; the lineage caches the answers per process.
class AgentIdentifier final : public AgentIdentification
{
public:
    struct ScriptPackage
    {
        QString pattern; // found anywhere in an argument
        QString agent; // a key of the name table

        bool operator==(const ScriptPackage &) const = default;
    };

    struct AppAgent
    {
        QString bundle; // the bundle's directory name
        AgentIdentity identity;

        bool operator==(const AppAgent &) const = default;
    };

    // Command-line agents by executable or process name, in table order.
    static const QList<AgentIdentity> &nameTable();
    static const QList<AppAgent> &desktopApps();
    static const QList<ScriptPackage> &scriptPackages();

    static std::optional<AgentIdentity> named(QStringView name);
    // node, bun, deno, python, python3, ruby and python3.<digits>.
    static bool isInterpreter(QStringView name);
    // The desktop-app agent whose main executable the path is; helpers inside the bundle are
    // not the agent.
    static std::optional<AgentIdentity> appAgent(QStringView path);
    // The last component of a path, as file managers name it: trailing slashes do not count.
    static QStringView lastPathComponent(QStringView path);

    // The browser starts an agent as a native-messaging host with "--chrome-native-host";
    // such a process is never an agent.
    std::optional<AgentIdentity>
    identify(const std::optional<QString> &path, const QString &name,
             const std::optional<QStringList> &arguments) const override;
};

} // namespace zoradur
