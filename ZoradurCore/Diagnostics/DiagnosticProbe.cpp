#include "DiagnosticProbe.h"

#include "DiagnosticTools.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

DiagnosticProbe::DiagnosticProbe(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{ }

DiagnosticProbe::~DiagnosticProbe()
{
    // Queued readings post their answers here; none may outlive the probe.
    m_queue.drain();
}

void DiagnosticProbe::ping(const QString &host, int count, double interval, QObject *context,
                           std::function<void(PingResult)> done)
{
    if (!isPingable(host)) {
        // As with a name that does not resolve: no replies and no summary.
        QMetaObject::invokeMethod(
            context,
            [host, done = std::move(done)] { done(PingResult{host, {}, {}, QList<double>()}); },
            Qt::QueuedConnection);
        return;
    }
    const int base = m_dependencies.tools.pingSequenceBase();
    // Each reply is awaited at most a second; the whole run gets its probes and three more.
    m_dependencies.tools.run(ToolRequest{DiagnosticTool::ping, host, count, interval}, count + 3,
                             context,
                             [host, interval, base, done = std::move(done)](CommandResult result) {
                                 // The status is not looked at: a silent host still has a loss.
                                 done(parsePing(result.output, host, interval, base));
                             });
}

void DiagnosticProbe::dnsTimingQuery(QObject *context, std::function<void(CommandResult)> done)
{
    m_dependencies.tools.run({DiagnosticTool::dnsTiming}, queryTimeout, context, std::move(done));
}

void DiagnosticProbe::routeQuery(QObject *context, std::function<void(CommandResult)> done)
{
    m_dependencies.tools.run({DiagnosticTool::defaultRoute}, queryTimeout, context,
                             std::move(done));
}

void DiagnosticProbe::serviceOrderQuery(QObject *context, std::function<void(CommandResult)> done)
{
    m_dependencies.tools.run({DiagnosticTool::serviceOrder}, queryTimeout, context,
                             std::move(done));
}

void DiagnosticProbe::resolverQuery(QObject *context, std::function<void(CommandResult)> done)
{
    m_dependencies.tools.run({DiagnosticTool::resolvers}, queryTimeout, context, std::move(done));
}

} // namespace zoradur
