#pragma once

#include "Models/Result.h"
#include "RelayedCommandHandler.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace zoradur {

class BootSession;
class Clock;
class FilterController;
class InterfaceKinds;
class RelayListener;
class RouteLookup;
class TrafficStore;

// The command relay of the running app: the listener on the relay folder, which hands every
// request to the relayed command handler, and the readings of the machine the handler's rule
// verdicts replay against. AppServices makes one during its start.
class CommandRelayServices : public QObject
{
    Q_OBJECT

public:
    // The traffic store and the filter controller are held weakly and looked up anew for each
    // request: either may be gone by then.
    CommandRelayServices(const QString &relayFolder, const Clock &clock,
                         RelayedCommandHandler::Services services,
                         QPointer<TrafficStore> traffic, QPointer<FilterController> filter,
                         QObject *parent = nullptr);
    ~CommandRelayServices() override;

    // Starts listening; refused for a relay folder that is not the user's own and private.
    [[nodiscard]] Result<void> listen();
    RelayListener &listener() { return *m_listener; }

private:
    std::unique_ptr<BootSession> m_boot;
    std::unique_ptr<InterfaceKinds> m_kinds;
    std::unique_ptr<RouteLookup> m_routes;
    RelayListener *m_listener = nullptr;
};

} // namespace zoradur
