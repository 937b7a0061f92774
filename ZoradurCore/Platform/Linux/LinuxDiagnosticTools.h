#pragma once

#include "Diagnostics/DiagnosticTools.h"
#include "Models/SerialQueue.h"
#include "Platform/RouteLookup.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace zoradur {

class CurrentRoute;
class InterfaceKinds;
class ResolverSource;
struct RouteSnapshot;

// Where the system's own tools are.
struct LinuxToolPaths
{
    QString ping = QStringLiteral("/usr/bin/ping");
    QString dig = QStringLiteral("/usr/bin/dig");
};

// The diagnostic tools on Linux. Ping and the DNS timing run the system's own iputils ping and
// dig with Linux arguments (ping's -W is in seconds there, and its first probe is number 1).
// Linux has no tool that prints the default route, the service order or the resolvers in the
// form the parsers read, so stand-ins of ours print them from the kernel's route to a public
// destination, NetworkManager's links and the resolver configuration, away from the main
// thread.
class LinuxDiagnosticTools final : public QObject, public DiagnosticTools
{
    Q_OBJECT

public:
    // The collaborators must outlive the tools.
    LinuxDiagnosticTools(const RouteLookup &routes, const CurrentRoute &route,
                         const InterfaceKinds &kinds, const ResolverSource &resolvers,
                         LinuxToolPaths paths = LinuxToolPaths(), QObject *parent = nullptr);
    ~LinuxDiagnosticTools() override;

    void run(const ToolRequest &request, double timeout, QObject *context,
             CommandRunner::Completion done) override;
    int pingSequenceBase() const override { return 1; }

    // The command line of a tool the system has; none for the ones stood in for.
    [[nodiscard]] std::optional<QStringList> commandLine(const ToolRequest &request) const;
    // The shortest text that reads back as the same number, with a decimal point ("1.0").
    [[nodiscard]] static QString intervalText(double seconds);

    // The stand-ins' texts.
    [[nodiscard]] static CommandResult defaultRouteListing(const std::optional<RouteEgress> &egress);
    [[nodiscard]] static CommandResult
    serviceOrderListing(const std::optional<RouteSnapshot> &snapshot, const InterfaceKinds &kinds);
    [[nodiscard]] static CommandResult resolverListing(const std::optional<QStringList> &servers);

private:
    CommandResult produce(DiagnosticTool tool) const;

    const RouteLookup &m_routes;
    const CurrentRoute &m_route;
    const InterfaceKinds &m_kinds;
    const ResolverSource &m_resolvers;
    LinuxToolPaths m_paths;
    SerialQueue m_standIns{QStringLiteral("co.orvel.zoradur.diagnostics.tools")};
};

} // namespace zoradur
