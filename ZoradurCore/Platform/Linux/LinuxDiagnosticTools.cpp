#include "LinuxDiagnosticTools.h"


#include "FilterModel/AddressRange.h"
#include "Models/QueuedResult.h"
#include "Platform/CurrentRoute.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/ResolverSource.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Where internet traffic goes is asked for a public address in no special range and no
// provider's block, to which VPN clients might route on their own.
constexpr quint8 internetDestination[4] = {37, 0, 0, 1};

} // namespace

LinuxDiagnosticTools::LinuxDiagnosticTools(const RouteLookup &routes, const CurrentRoute &route,
                                           const InterfaceKinds &kinds,
                                           const ResolverSource &resolvers,
                                           LinuxToolPaths paths,
                                           QObject *parent)
    : QObject(parent)
    , m_routes(routes)
    , m_route(route)
    , m_kinds(kinds)
    , m_resolvers(resolvers)
    , m_paths(std::move(paths))
{ }

LinuxDiagnosticTools::~LinuxDiagnosticTools()
{
    m_standIns.drain();
}

std::optional<QStringList> LinuxDiagnosticTools::commandLine(const ToolRequest &request) const
{
    switch (request.tool) {
    case DiagnosticTool::ping:
        // "--" ends the options: the host can never read as one.
        return QStringList{m_paths.ping,
                           u"-n"_s,
                           u"-c"_s,
                           QString::number(request.count),
                           u"-i"_s,
                           intervalText(request.interval),
                           u"-W"_s,
                           u"1"_s,
                           u"--"_s,
                           request.host};
    case DiagnosticTool::dnsTiming:
        return QStringList{m_paths.dig, u"+time=2"_s, u"+tries=1"_s, u"example.com"_s};
    case DiagnosticTool::defaultRoute:
    case DiagnosticTool::serviceOrder:
    case DiagnosticTool::resolvers:
        break;
    }
    return std::nullopt;
}

void LinuxDiagnosticTools::run(const ToolRequest &request, double timeout, QObject *context,
                               CommandRunner::Completion done)
{
    if (const std::optional<QStringList> command = commandLine(request)) {
        CommandRunner::runWithDefaultLimit(command->constFirst(), command->sliced(1), timeout,
                                           context, std::move(done));
        return;
    }
    runQueued(
        m_standIns, this, context, [this, tool = request.tool] { return produce(tool); },
        std::move(done));
}

CommandResult LinuxDiagnosticTools::produce(DiagnosticTool tool) const
{
    switch (tool) {
    case DiagnosticTool::defaultRoute:
        return defaultRouteListing(m_routes.egress(
            QByteArray(reinterpret_cast<const char *>(internetDestination), 4)));
    case DiagnosticTool::serviceOrder:
        return serviceOrderListing(m_route.read(), m_kinds);
    case DiagnosticTool::resolvers:
        return resolverListing(m_resolvers.servers());
    case DiagnosticTool::ping:
    case DiagnosticTool::dnsTiming:
        break;
    }
    return CommandResult{QString(), -1};
}

QString LinuxDiagnosticTools::intervalText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

CommandResult LinuxDiagnosticTools::defaultRouteListing(const std::optional<RouteEgress> &egress)
{
    if (!egress)
        return CommandResult{u"route: the routing table cannot be read\n"_s, 1};
    if (!egress->interfaceName)
        return CommandResult{u"route: writing to routing socket: not in table\n"_s, 1};
    QString text = u"   route to: default\ndestination: default\n       mask: default\n"_s;
    if (egress->gateway)
        text += u"    gateway: "_s + *egress->gateway + u'\n';
    text += u"  interface: "_s + *egress->interfaceName + u'\n';
    return CommandResult{text, 0};
}

CommandResult LinuxDiagnosticTools::serviceOrderListing(const std::optional<RouteSnapshot> &snapshot,
                                                        const InterfaceKinds &kinds)
{
    if (!snapshot)
        return CommandResult{u"The network services cannot be read.\n"_s, 1};
    QString text = u"An asterisk (*) denotes that a network service is disabled.\n"_s;
    int position = 0;
    QStringList listed;
    for (const RouteSnapshot::Service &service : snapshot->services) {
        if (!service.interfaceName || listed.contains(*service.interfaceName))
            continue;
        listed.append(*service.interfaceName);
        const InterfaceKind kind = kinds.kind(*service.interfaceName);
        const QString port = kind == InterfaceKind::wifi ? u"Wi-Fi"_s
            : kind == InterfaceKind::wired              ? u"Ethernet"_s
                                                         : *service.interfaceName;
        // A name that would read as another line of the listing is kept on one line.
        QString name = service.userDefinedName.value_or(*service.interfaceName);
        name.replace(u'\n', u' ').replace(u'\r', u' ');
        if (name.contains(u"Hardware Port:"_s) || name.contains(u"Device: "_s))
            name.replace(u':', u'\u2236');
        text += u"\n("_s + QString::number(++position) + u") "_s + name + u"\n(Hardware Port: "_s
            + port + u", Device: "_s + *service.interfaceName + u")\n"_s;
    }
    return CommandResult{text, 0};
}

CommandResult LinuxDiagnosticTools::resolverListing(const std::optional<QStringList> &servers)
{
    if (!servers)
        return CommandResult{u"No DNS configuration available\n"_s, 1};
    QString text = u"DNS configuration\n\nresolver #1\n"_s;
    int index = 0;
    for (const QString &server : *servers) {
        if (AddressRange::addressBytes(server))
            text += u"  nameserver["_s + QString::number(index++) + u"] : "_s + server + u'\n';
    }
    return CommandResult{text, 0};
}

} // namespace zoradur
