#pragma once

#include "Ipc/IpcFrame.h"
#include "Ipc/IpcServer.h"
#include "Ipc/PeerCredentials.h"
#include "Ipc/PeerRequirement.h"
#include "Ipc/SocketFolder.h"
#include "Models/Result.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace zoradur {

class Clock;
class FilterConfigurationStore;
class FilterEventServer;
class SocketCounters;

// The filter's side of its local service: the ten questions and answers of the event
// service, the three requests of the filter configuration, and the kernel's byte counts for
// the users' traffic samplers. Every caller is checked before a byte of it is read, and each
// sees only the state of its own user, the user the kernel names for the connection. Lives on
// the thread that runs its event loop.
class FilterEventService : public QObject
{
    Q_OBJECT

public:
    // The collaborators must outlive the service.
    FilterEventService(FilterEventServer &server, FilterConfigurationStore &configuration,
                       SocketCounters &counters, const Clock &clock,
                       PeerRequirement requirement, QObject *parent = nullptr);
    ~FilterEventService() override;

    // Beside the socket, the service keeps the notice that tells the apps of each change of
    // the stored configuration (FilterConfigurationNotice).
    [[nodiscard]] Result<void> listen(const QString &socketPath, SocketFolder::Access access);
    void close();

    // The answer to one request of a peer; none for a request the service does not know,
    // which is closed unanswered.
    [[nodiscard]] std::optional<IpcFrame> answer(const IpcFrame &request,
                                                 const PeerCredentials &peer);

    // The limits a request is read with: the header's, then each method's own for the
    // payload, judged before any of it is read.
    static IpcServerOptions serverOptions();

Q_SIGNALS:
    // The stored filter configuration was saved or removed.
    void configurationChanged();

private:
    IpcFrame answerConfiguration(QStringView method, const IpcFrame &request,
                                 const PeerCredentials &peer);
    IpcFrame answerSocketTraffic(const IpcFrame &request, const PeerCredentials &peer);

    FilterEventServer &m_server;
    FilterConfigurationStore &m_configuration;
    SocketCounters &m_counters;
    const Clock &m_clock;
    std::unique_ptr<IpcServer> m_ipc;
    std::optional<QString> m_noticeFolder;
};

} // namespace zoradur
