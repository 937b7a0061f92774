#pragma once

#include <QString>

#include <memory>

namespace zoradur {

class AgentProcessTree;
class AppSessions;
class Clock;
class FrontmostApps;
class HostLookup;
class HttpFetch;
class LinuxSocketReader;
class Notifier;
class PowerAssertions;
class PowerSources;
class ProcessSource;
class ProcessTable;
class SerialQueue;
class UserDefaults;

// The work sessions of the running app with what they read the system through: the login
// manager's and the desktop's sleep inhibitors, sysfs and UPower for the power source, /proc
// for the agents' processes and sockets, the system resolver, and an HTTPS client for the
// webhook, and on X11 the window manager for the app in front. AppServices owns one.
class AwakeServices
{
public:
    // `folder` holds sessions.json (empty keeps no file); `spool` is the agents' hook events.
    AwakeServices(const QString &folder, const QString &spool, const QString &home,
                  UserDefaults &defaults,
                  const Clock &clock, Notifier &notifier);
    ~AwakeServices();

    AppSessions &sessions() { return *m_sessions; }

private:
    std::unique_ptr<PowerAssertions> m_assertions;
    std::unique_ptr<PowerSources> m_power;
    std::unique_ptr<HostLookup> m_lookup;
    std::unique_ptr<LinuxSocketReader> m_sockets;
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<ProcessSource> m_source;
    std::unique_ptr<AgentProcessTree> m_tree;
    std::unique_ptr<HttpFetch> m_http;
    // None where the desktop does not tell which app is in front.
    std::unique_ptr<FrontmostApps> m_frontmost;
    // Rescans of the agent tree; webhook posts. Both end before what they use goes.
    std::unique_ptr<SerialQueue> m_treeQueue;
    std::unique_ptr<SerialQueue> m_webhookQueue;
    std::unique_ptr<AppSessions> m_sessions;
};

} // namespace zoradur
