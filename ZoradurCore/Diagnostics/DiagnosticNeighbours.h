#pragma once

#include "DiagnosticCheck.h"
#include "DiagnosticSnapshot.h"
#include "NearbyNetwork.h"

#include "DNS/FastestDNSWatch.h"
#include "Models/Date.h"
#include "Models/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// One probe of the sign-in page check's endpoints.
struct PortalCheck
{
    enum class State {
        open,
        portal, // a sign-in page answered
        offline, // nothing answered
    };

    State state = State::offline;
    Date date;
    // Where the sign-in page is, when it said.
    std::optional<QString> url = std::nullopt;
    std::optional<int> hintMinutes = std::nullopt;

    // True for a sign-in page, false for an open network, none when nothing answered.
    [[nodiscard]] std::optional<bool> portalFound() const
    {
        if (state == State::offline)
            return std::nullopt;
        return state == State::portal;
    }

    bool operator==(const PortalCheck &) const = default;
};

// Where the network's sign-in stands, as the sign-in page watch follows it.
struct PortalStatus
{
    enum class Kind { loggedOut, signedIn, none, signInNeeded };

    Kind kind = Kind::none;
    // Since when, for the logged-out and signed-in states.
    std::optional<Date> since = std::nullopt;

    // The network holds the machine behind its sign-in page.
    bool blocks() const { return kind == Kind::signInNeeded || kind == Kind::loggedOut; }

    bool operator==(const PortalStatus &) const = default;
};

// How the machine came back to the network after a wake.
struct WakeRecord
{
    QUuid id;
    Date woke;
    std::optional<Date> slept = std::nullopt;
    // The link that carried traffic before the sleep.
    std::optional<QString> interface = std::nullopt;
    bool wired = false;
    // The network the first check after the wake found.
    std::optional<QString> network = std::nullopt;
    std::optional<QString> networkKey = std::nullopt;

    bool operator==(const WakeRecord &) const = default;
};

// Whether a proxy in the path (on a plane or a satellite link) slows secure connections down:
// the connection and secure-connection times of a few well-known hosts, and the verdict.
struct SplitProxyCheck
{
    enum class Failure { reset, timeout, other };
    enum class Verdict { noProxy, proxyLikely, parallelFailures, notEnoughData, behindVPN,
                         signInFirst };

    struct Host
    {
        QString name;
        std::optional<int> tcpMs = std::nullopt;
        std::optional<int> tlsMs = std::nullopt;
        std::optional<Failure> failure = std::nullopt;

        bool operator==(const Host &) const = default;
    };

    Date date;
    // The network key of the sample it was made on.
    std::optional<QString> network = std::nullopt;
    QList<Host> hosts;
    Verdict verdict = Verdict::notEnoughData;

    bool operator==(const SplitProxyCheck &) const = default;
};

// What the diagnostics store asks of the stores and watchers that learn from its samples or
// measure for it: each its own narrow interface, so that one can arrive without the others.
// Calls and answers are on the main thread; `done` runs once, and not at all when `context`
// has gone. None of them reports a failure to the store.
struct DiagnosticNeighbours
{
    // The network journal: events, stored samples and wake records.
    class Journal
    {
    public:
        virtual ~Journal() = default;
        // "Monitoring paused" at the date; the journal's running state ends there.
        virtual void recordPause(Date date) = 0;
        virtual void recordWake(const WakeRecord &record) = 0;
        // A point event: kind, detail, the network's name, when.
        virtual void addEvent(const QString &kind, const QString &detail,
                              const QString &networkName, Date date) = 0;
        virtual void ingest(const DiagnosticSnapshot &sample, const QList<double> &secondary,
                            Date now, double spacing) = 0;
        virtual void recordJoinCheck(const DiagnosticSnapshot &sample, Date start,
                                     bool online) = 0;
        virtual void dismissJoinNotice(const DiagnosticSnapshot &sample, Date associatedAt,
                                       Date start) = 0;
        // Oldest first.
        [[nodiscard]] virtual QList<DiagnosticCheck::JournalEvent> events() const = 0;
    };

    // The sign-in page watch and its probe.
    class Portal
    {
    public:
        virtual ~Portal() = default;
        [[nodiscard]] virtual PortalStatus status() const = 0;
        [[nodiscard]] virtual std::optional<PortalCheck> lastCheck() const = 0;
        // The machine goes to sleep: the observed sign-in session and the last check end.
        virtual void forgetSession() = 0;
        // The watch knows the network the machine is on.
        [[nodiscard]] virtual bool knowsCurrentNetwork() const = 0;
        // The person chose the regional check endpoints for every network.
        [[nodiscard]] virtual bool prefersRegionalProbe() const = 0;
        [[nodiscard]] virtual bool checkDue(const QString &networkKey, bool httpFailed,
                                            Date now) const = 0;
        virtual void record(const PortalCheck &check, const QString &networkKey,
                            const QString &networkName, bool identifiable, Date now) = 0;
        virtual void warnIfNeeded(Date now) = 0;
        // Probes the check endpoints, with the regional one second when asked, within
        // `timeout` seconds.
        virtual void probe(bool regional, double timeout, QObject *context,
                           std::function<void(PortalCheck)> done) = 0;
    };

    // The other way to sign in, for networks whose usual check endpoints fail.
    class PortalAlternative
    {
    public:
        virtual ~PortalAlternative() = default;
        [[nodiscard]] virtual std::optional<QString> network() const = 0;
        virtual void setNetwork(const std::optional<QString> &network) = 0;
        virtual void reset() = 0;
        virtual void setCanRemember(bool canRemember) = 0;
        [[nodiscard]] virtual int failures() const = 0;
        // Nothing is suggested or running.
        [[nodiscard]] virtual bool isHidden() const = 0;
        // The networks where the other way worked before.
        [[nodiscard]] virtual QStringList rememberedNetworks() const = 0;
        virtual void record(const PortalCheck &check, bool countFailures, bool reachable,
                            bool wifiWithGateway, Date now) = 0;
    };

    class Router
    {
    public:
        virtual ~Router() = default;
        virtual void observe(const DiagnosticSnapshot &sample, bool busy, double spacing,
                             QObject *context, std::function<void()> done) = 0;
    };

    // The mesh-node watch.
    class Nodes
    {
    public:
        virtual ~Nodes() = default;
        virtual void observe(const DiagnosticSnapshot &sample, bool locationAllowed,
                             QObject *context, std::function<void()> done) = 0;
    };

    class FastestDNS
    {
    public:
        virtual ~FastestDNS() = default;
        virtual void observe(const FastestDNSWatch::Context &context, Date now,
                             QObject *receiver, std::function<void()> done) = 0;
    };

    class LocalReach
    {
    public:
        virtual ~LocalReach() = default;
        virtual void observe(const DiagnosticSnapshot &sample, bool portalKnown) = 0;
    };

    // The device-network watch with the internet-priority store it holds.
    class DeviceNetworks
    {
    public:
        virtual ~DeviceNetworks() = default;
        virtual void update(const DiagnosticSnapshot &sample, bool portalKnown) = 0;
        [[nodiscard]] virtual bool isEnabled() const = 0;
        virtual void refreshPriority(Date now) = 0;
    };

    // A watch re-read after each check: the wired link's or the network shares'.
    class Refreshing
    {
    public:
        virtual ~Refreshing() = default;
        virtual void refresh(bool force, Date now) = 0;
    };

    class IPv6
    {
    public:
        virtual ~IPv6() = default;
        // `captivePortal` as the sample has it.
        virtual void refresh(const QString &networkKey, std::optional<bool> captivePortal,
                             bool metered, bool force, Date now, QObject *context,
                             std::function<void()> done) = 0;
    };

    // Saved scans and routes.
    class Survey
    {
    public:
        virtual ~Survey() = default;
        virtual void saveScan(const QList<NearbyNetwork> &networks) = 0;
        virtual void saveRoute(const QString &host, const QString &output) = 0;
    };

    // The satellite dish's status, polled while it matters.
    class Starlink
    {
    public:
        virtual ~Starlink() = default;
        // Starts polling once; asks whether a surface is visible and the current network.
        virtual void start(std::function<bool()> visible,
                           std::function<std::optional<QString>()> networkKey) = 0;
        // A dish status younger than two minutes exists.
        [[nodiscard]] virtual bool isFresh() const = 0;
    };

    // The stutter test, which asks about the dish and a found sign-in page.
    class Stutter
    {
    public:
        virtual ~Stutter() = default;
        virtual void setHooks(std::function<bool()> starlink, std::function<bool()> portal) = 0;
    };

    // Times the stages of getting back online after a wake.
    class WakeTiming
    {
    public:
        virtual ~WakeTiming() = default;
        // Answers none when it could not watch.
        virtual void watch(Date woke, std::optional<Date> slept,
                           const std::optional<QString> &interface, bool wired, double limit,
                           QObject *context, std::function<void(std::optional<WakeRecord>)> done) = 0;
    };

    class Trace
    {
    public:
        virtual ~Trace() = default;
        // The route to `host`, one line a hop, or why it could not be traced.
        virtual void run(const QString &host, int queriesPerHop, bool icmp, int maximumHops,
                         QObject *context, std::function<void(Result<QString>)> done) = 0;
    };

    class SplitProxy
    {
    public:
        virtual ~SplitProxy() = default;
        virtual void measure(QObject *context,
                             std::function<void(QList<SplitProxyCheck::Host>)> done) = 0;
        [[nodiscard]] virtual SplitProxyCheck::Verdict
        verdict(const QList<SplitProxyCheck::Host> &hosts) const = 0;
    };

    Journal &journal;
    Portal &portal;
    PortalAlternative &portalAlternative;
    Router &router;
    Nodes &nodes;
    FastestDNS &fastestDNS;
    LocalReach &localReach;
    DeviceNetworks &deviceNetworks;
    Refreshing &wired;
    Refreshing &shares;
    IPv6 &ipv6;
    Survey &survey;
    Starlink &starlink;
    Stutter &stutter;
    WakeTiming &wakeTiming;
    Trace &trace;
    SplitProxy &splitProxy;
};

} // namespace zoradur
