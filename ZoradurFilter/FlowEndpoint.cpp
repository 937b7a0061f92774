#include "FlowEndpoint.h"

#include "FilterModel/HostName.h"


using namespace Qt::Literals::StringLiterals;

namespace zoradur::FlowEndpoint {

Texts remote(const SocketFlow *flow)
{
    if (!flow || !flow->isSocket || !flow->remoteEndpoint
        || flow->remoteEndpoint->kind != SocketFlow::RemoteEndpoint::Kind::hostPort)
        return {};
    return Texts{flow->remoteEndpoint->host, QString::number(flow->remoteEndpoint->port)};
}

QString eventText(const SocketFlow &flow, const std::optional<QString> &ownHost)
{
    const Texts endpoint = remote(&flow);
    const auto withPort = [&](const QString &host) {
        return endpoint.port ? host + u':' + *endpoint.port : host;
    };
    if (ownHost && !isAddressLiteral(*ownHost))
        return withPort(*ownHost);
    if (endpoint.host)
        return withPort(*endpoint.host);
    if (flow.isSocket && flow.remoteHostname)
        return *flow.remoteHostname;
    if (flow.urlHost)
        return *flow.urlHost;
    // Not translated: the app recognises this text in stored events.
    return u"Unknown endpoint"_s;
}

} // namespace zoradur::FlowEndpoint
