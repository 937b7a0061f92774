#include "AwakeServices.h"

#include "AppSessions.h"
#include "Awake/WebhookRequest.h"
#include "Models/SerialQueue.h"
#include "Platform/Clock.h"
#include "Platform/HttpFetch.h"
#include "Platform/Linux/LinuxBootSession.h"
#include "Platform/Linux/LinuxHostLookup.h"
#include "Platform/Linux/LinuxPowerAssertions.h"
#include "Platform/Linux/LinuxPowerSources.h"
#include "Platform/Linux/LinuxProcessSource.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxSocketReader.h"
#include "Platform/Linux/UnavailableForkWatcher.h"
#include "Platform/Linux/X11FrontmostApps.h"

#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Only an X11 session says which window is in front; Wayland, offscreen and no display
// leave the front app unknown.
std::unique_ptr<FrontmostApps> frontmostApps()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        return nullptr;
    return X11FrontmostApps::open();
}

} // namespace

AwakeServices::AwakeServices(const QString &folder, const QString &spool, const QString &home,
                             UserDefaults &defaults,
                             const Clock &clock, Notifier &notifier)
    : m_assertions(std::make_unique<LinuxPowerAssertions>())
    , m_power(std::make_unique<LinuxPowerSources>())
    , m_lookup(std::make_unique<LinuxHostLookup>())
    , m_sockets(std::make_unique<LinuxSocketReader>())
    , m_processes(std::make_unique<LinuxProcessTable>())
    , m_source(std::make_unique<LinuxProcessSource>(*m_processes))
    , m_tree(std::make_unique<AgentProcessTree>(*m_source, clock,
                                                std::make_unique<UnavailableForkWatcher>()))
    , m_http(std::make_unique<NetworkHttpFetch>())
    , m_frontmost(frontmostApps())
    , m_treeQueue(std::make_unique<SerialQueue>(u"co.orvel.zoradur.awake-agents"_s))
    , m_webhookQueue(std::make_unique<SerialQueue>(u"co.orvel.zoradur.awake-webhook"_s))
{
    AgentProcessTree *tree = m_tree.get();
    SerialQueue *treeQueue = m_treeQueue.get();
    HttpFetch *http = m_http.get();
    SerialQueue *webhookQueue = m_webhookQueue.get();
    const Clock *clockPointer = &clock;
    AppSessions::AgentTree agents{
            [tree, treeQueue, clockPointer] {
                // The rescan reads its own time when it runs.
                treeQueue->async([tree, clockPointer] { tree->rescan(clockPointer->now()); });
            },
            [tree] { return tree->currentRoots(); },
    };
    SessionStore::Dependencies store{
            .directory = folder,
            .defaults = defaults,
            .bootTime = LinuxBootSession().bootTime().value_or(0),
            .clock = clock,
            .assertions = *m_assertions,
            .power = *m_power,
            .notifier = &notifier,
            // Nobody reads the answer, and a dead endpoint costs only the time-out.
            .sendWebhook =
                    [http, webhookQueue](const WebhookRequest &request) {
                        webhookQueue->async([http, request] {
                            (void)http->post(request.request, request.body);
                        });
                    },
            .sockets = m_sockets.get(),
            .hostLookup = m_lookup.get(),
            .frontmostApps = m_frontmost.get(),
            .home = home,
    };
    m_sessions = std::make_unique<AppSessions>(std::move(store), std::move(agents), spool,
                                               m_frontmost.get());
}

// The sessions go first (their assertions are given back), then the queues finish their work
// while the tree and the HTTP client still exist.
AwakeServices::~AwakeServices()
{
    m_sessions.reset();
    m_webhookQueue.reset();
    m_treeQueue.reset();
}

} // namespace zoradur
