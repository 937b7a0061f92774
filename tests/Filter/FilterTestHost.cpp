#include "FilterTestHost.h"

#include "Ipc/SocketFolder.h"

#include <QDir>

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
    configuration = std::make_unique<FilterConfigurationStore>(state);
    server = std::make_unique<FilterEventServer>(clock, false);
    service = std::make_unique<FilterEventService>(*server, *configuration, clock,
                                                   std::move(requirement));
    if (!service->listen(socketPath(), SocketFolder::Access::Private))
        qFatal("the test host cannot listen");
}

FilterTestHost::~FilterTestHost()
{
    service.reset();
    server.reset();
}

QString FilterTestHost::socketPath() const
{
    return SocketFolder::socketPath(folder.file(u"run"_s), u"co.orvel.zoradur.filter"_s);
}

} // namespace zoradur::test
