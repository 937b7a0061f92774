#pragma once

#include "AgentIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace zoradur {

// The desktop app an agent runs in (an editor, a terminal, an agent front end), found from the
// bundle that holds the agent's executable or one of its ancestors', and the label that
// names an agent together with it ("Claude in VS Code").
namespace AgentHost {

struct HostApp
{
    QString bundleName; // the bundle's name without ".app"
    QString label;
    // The executable names of the app's Linux builds, which have no bundle to be known by.
    QStringList executables = {};

    bool operator==(const HostApp &) const = default;
};

// Walks at most this many parents above the agent.
inline constexpr int maximumParents = 31;

const QList<HostApp> &hostApps();

// The name of the outermost bundle in the path, without ".app" and a final " (Beta)", so
// helpers nested inside an app give the app's name.
[[nodiscard]] std::optional<QString> bundleName(QStringView path);
// The host label of an executable in a known bundle, or of a known Linux host executable.
[[nodiscard]] std::optional<QString> named(QStringView path);
// The first process from the agent upwards whose executable lies in a bundle, or is a known
// host app's Linux executable, decides: its label when the host table has one that differs
// from the agent's name, else none.
[[nodiscard]] std::optional<QString>
find(qint32 pid, const AgentIdentity &agent,
     const std::function<std::optional<qint32>(qint32)> &parent,
     const std::function<std::optional<QString>(qint32)> &path);
[[nodiscard]] QString label(const QString &agent, const std::optional<QString> &host);
// "Claude Code" and "Gemini CLI" are shortened in labels; other names stay.
[[nodiscard]] QString shortName(const QString &agent);

} // namespace AgentHost

} // namespace zoradur
