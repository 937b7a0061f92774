#include "FilterTestHost.h"

#include "Ipc/SocketFolder.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

FilterTestHost::FilterTestHost(PeerRequirement requirement)
{
    const QString runtime = folder.file(u"run"_s);
    const QString state = folder.file(u"state"_s);
    for (const QString &path : {runtime, state}) {
        if (!SocketFolder::prepare(path, SocketFolder::Access::Private))
            qFatal("the test host's folders cannot be made");
    }
    routes.ipv4 = RouteEgress{u"en0"_s};
    routes.ipv6 = RouteEgress{u"en0"_s};
    configuration = std::make_unique<FilterConfigurationStore>(state);
    provider = std::make_unique<FilterDataProvider>(
        source,
        platform(),
        [this] { return configuration->vendorConfiguration(); },
        folder.file(u"state/protection.index"_s), false);
    server = &provider->eventServer();
    service = std::make_unique<FilterEventService>(*server, *configuration, socketCounters,
                                                   clock, std::move(requirement));
    provider->start([](const std::optional<QString> &) {});
    if (!service->listen(socketPath(), SocketFolder::Access::Private))
        qFatal("the test host cannot listen");
}

FilterTestHost::~FilterTestHost()
{
    service.reset();
    provider.reset();
}

QString FilterTestHost::socketPath() const
{
    return SocketFolder::socketPath(folder.file(u"run"_s), u"co.orvel.zoradur.filter"_s);
}

} // namespace zoradur::test
