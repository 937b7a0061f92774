#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class ProcessTable;

// Recognises the one running VPN app, by a table of the identifier prefixes of known VPN
// apps, so that a VPN without a system service still has a name.
namespace VPNApps {

struct RunningApp
{
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;

    bool operator==(const RunningApp &) const = default;
};

// The VPN provider identifiers of the disconnected services of a service list (the text
// `scutil --nc list` prints), from their "[VPN:...]" tags.
[[nodiscard]] QSet<QString> parseServiceList(const QString &serviceList);
// The display name of the one VPN app running whose own service is not disconnected; none
// when none runs or apps of different VPN families run at once.
[[nodiscard]] std::optional<QString> runningVPNApp(const QSet<QString> &disconnectedProviders,
                                                   const QList<RunningApp> &apps);
// The running VPN apps as Linux runs them: the processes whose executable is a known VPN
// app's, each under its app's identifier and name. There is no registry of running apps to
// ask.
[[nodiscard]] QList<RunningApp> runningApps(const ProcessTable &table);

} // namespace VPNApps

} // namespace zoradur
