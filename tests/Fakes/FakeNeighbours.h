#pragma once

#include "Diagnostics/DiagnosticNeighbours.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace zoradur::test {

// The diagnostics store's neighbours as the test scripts them. Every call is recorded in
// `calls` ("journal.pause", "wired.refresh", ...) in order; awaited calls answer in a later
// turn of the event loop with what the test set.
class FakeNeighbours
{
public:
    template<typename Done, typename... Arguments>
    static void later(QObject *context, Done done, Arguments... arguments)
    {
        QTimer::singleShot(0, context,
                           [done = std::move(done), arguments...] { done(arguments...); });
    }

    class Journal final : public DiagnosticNeighbours::Journal
    {
    public:
        explicit Journal(QStringList &calls)
            : m_calls(calls)
        {
        }
        void recordPause(Date date) override
        {
            m_calls.append(QStringLiteral("journal.pause"));
            pauses.append(date);
        }
        void recordWake(const WakeRecord &record) override
        {
            m_calls.append(QStringLiteral("journal.wake"));
            wakes.append(record);
        }
        void addEvent(const QString &kind, const QString &, const QString &, Date) override
        {
            m_calls.append(QStringLiteral("journal.event ") + kind);
        }
        void ingest(const DiagnosticSnapshot &, const QList<double> &, Date, double) override
        {
            m_calls.append(QStringLiteral("journal.ingest"));
        }
        void recordJoinCheck(const DiagnosticSnapshot &, Date, bool) override
        {
            m_calls.append(QStringLiteral("journal.join"));
        }
        void dismissJoinNotice(const DiagnosticSnapshot &, Date, Date) override
        {
            m_calls.append(QStringLiteral("journal.dismiss"));
        }
        QList<DiagnosticCheck::JournalEvent> events() const override { return journalEvents; }

        QList<Date> pauses;
        QList<WakeRecord> wakes;
        QList<DiagnosticCheck::JournalEvent> journalEvents;

    private:
        QStringList &m_calls;
    };

    class Portal final : public DiagnosticNeighbours::Portal
    {
    public:
        explicit Portal(QStringList &calls)
            : m_calls(calls)
        {
        }
        PortalStatus status() const override { return portalStatus; }
        std::optional<PortalCheck> lastCheck() const override { return last; }
        void forgetSession() override
        {
            m_calls.append(QStringLiteral("portal.forget"));
            last.reset();
        }
        bool knowsCurrentNetwork() const override { return knowsNetwork; }
        bool prefersRegionalProbe() const override { return regionalChosen; }
        bool checkDue(const QString &, bool, Date) const override { return due; }
        void record(const PortalCheck &check, const QString &key, const QString &, bool,
                    Date) override
        {
            m_calls.append(QStringLiteral("portal.record ") + key);
            last = check;
        }
        void warnIfNeeded(Date) override { m_calls.append(QStringLiteral("portal.warn")); }
        void probe(bool regional, double timeout, QObject *context,
                   std::function<void(PortalCheck)> done) override
        {
            m_calls.append(QStringLiteral("portal.probe"));
            probes.append({regional, timeout});
            later(context, std::move(done), answer);
        }

        PortalStatus portalStatus;
        std::optional<PortalCheck> last;
        bool knowsNetwork = false;
        bool regionalChosen = false;
        bool due = false;
        PortalCheck answer;
        QList<std::pair<bool, double>> probes;

    private:
        QStringList &m_calls;
    };

    class PortalAlternative final : public DiagnosticNeighbours::PortalAlternative
    {
    public:
        explicit PortalAlternative(QStringList &calls)
            : m_calls(calls)
        {
        }
        std::optional<QString> network() const override { return current; }
        void setNetwork(const std::optional<QString> &network) override { current = network; }
        void reset() override
        {
            m_calls.append(QStringLiteral("alternative.reset"));
            failureCount = 0;
        }
        void setCanRemember(bool can) override { canRemember = can; }
        int failures() const override { return failureCount; }
        bool isHidden() const override { return hidden; }
        QStringList rememberedNetworks() const override { return remembered; }
        void record(const PortalCheck &, bool countFailures, bool reachable, bool wifi,
                    Date) override
        {
            m_calls.append(QStringLiteral("alternative.record"));
            records.append({countFailures, reachable, wifi});
        }

        std::optional<QString> current;
        bool canRemember = false;
        int failureCount = 0;
        bool hidden = true;
        QStringList remembered;
        struct Recorded
        {
            bool countFailures;
            bool reachable;
            bool wifiWithGateway;
        };
        QList<Recorded> records;

    private:
        QStringList &m_calls;
    };

    // The watchers that are only told: router, nodes, fastest DNS, local reach, device
    // networks, the wired link, shares and IPv6.
    class Watchers final : public DiagnosticNeighbours::Router,
                           public DiagnosticNeighbours::Nodes,
                           public DiagnosticNeighbours::FastestDNS,
                           public DiagnosticNeighbours::LocalReach,
                           public DiagnosticNeighbours::DeviceNetworks,
                           public DiagnosticNeighbours::IPv6
    {
    public:
        explicit Watchers(QStringList &calls)
            : m_calls(calls)
        {
        }
        void observe(const DiagnosticSnapshot &, bool, double, QObject *context,
                     std::function<void()> done) override
        {
            m_calls.append(QStringLiteral("router.observe"));
            later(context, std::move(done));
        }
        void observe(const DiagnosticSnapshot &, bool, QObject *context,
                     std::function<void()> done) override
        {
            m_calls.append(QStringLiteral("nodes.observe"));
            later(context, std::move(done));
        }
        void observe(const FastestDNSWatch::Context &, Date, QObject *receiver,
                     std::function<void()> done) override
        {
            m_calls.append(QStringLiteral("fastestDNS.observe"));
            later(receiver, std::move(done));
        }
        void observe(const DiagnosticSnapshot &, bool portalKnown) override
        {
            m_calls.append(QStringLiteral("localReach.observe"));
            localReachPortalKnown.append(portalKnown);
        }
        void update(const DiagnosticSnapshot &, bool) override
        {
            m_calls.append(QStringLiteral("deviceNetworks.update"));
        }
        bool isEnabled() const override { return deviceNetworksEnabled; }
        void refreshPriority(Date) override
        {
            m_calls.append(QStringLiteral("deviceNetworks.priority"));
        }
        void refresh(const QString &networkKey, std::optional<bool>, bool metered, bool force,
                     Date, QObject *context, std::function<void()> done) override
        {
            m_calls.append(QStringLiteral("ipv6.refresh"));
            ipv6Refreshes.append({networkKey, metered, force});
            later(context, std::move(done));
        }

        bool deviceNetworksEnabled = false;
        QList<bool> localReachPortalKnown;
        struct IPv6Refresh
        {
            QString networkKey;
            bool metered;
            bool force;
        };
        QList<IPv6Refresh> ipv6Refreshes;

    private:
        QStringList &m_calls;
    };

    class Refreshing final : public DiagnosticNeighbours::Refreshing
    {
    public:
        Refreshing(QStringList &calls, QString name)
            : m_calls(calls)
            , m_name(std::move(name))
        {
        }
        void refresh(bool, Date) override { m_calls.append(m_name + QStringLiteral(".refresh")); }

    private:
        QStringList &m_calls;
        QString m_name;
    };

    class Others final : public DiagnosticNeighbours::Survey,
                         public DiagnosticNeighbours::Starlink,
                         public DiagnosticNeighbours::Stutter,
                         public DiagnosticNeighbours::WakeTiming,
                         public DiagnosticNeighbours::Trace,
                         public DiagnosticNeighbours::SplitProxy
    {
    public:
        explicit Others(QStringList &calls)
            : m_calls(calls)
        {
        }
        void saveScan(const QList<NearbyNetwork> &networks) override
        {
            m_calls.append(QStringLiteral("survey.scan"));
            scans.append(networks);
        }
        void saveRoute(const QString &host, const QString &output) override
        {
            m_calls.append(QStringLiteral("survey.route"));
            routes.append({host, output});
        }
        void start(std::function<bool()> visible,
                   std::function<std::optional<QString>()> networkKey) override
        {
            m_calls.append(QStringLiteral("starlink.start"));
            starlinkVisible = std::move(visible);
            starlinkNetwork = std::move(networkKey);
        }
        bool isFresh() const override { return dishFresh; }
        void setHooks(std::function<bool()> starlink, std::function<bool()> portal) override
        {
            stutterStarlink = std::move(starlink);
            stutterPortal = std::move(portal);
        }
        void watch(Date woke, std::optional<Date>, const std::optional<QString> &interface,
                   bool wired, double limit, QObject *context,
                   std::function<void(std::optional<WakeRecord>)> done) override
        {
            m_calls.append(QStringLiteral("wake.watch"));
            wakeWatches.append({interface, wired, limit});
            WakeRecord record;
            record.woke = woke;
            pendingWake = [context, done = std::move(done), record] {
                later(context, done, std::optional<WakeRecord>(record));
            };
            if (!holdWakeTiming)
                std::exchange(pendingWake, {})();
        }
        void run(const QString &host, int queries, bool icmp, int hops, QObject *context,
                 std::function<void(Result<QString>)> done) override
        {
            m_calls.append(QStringLiteral("trace.run %1 %2 %3 %4")
                               .arg(host)
                               .arg(queries)
                               .arg(icmp ? QStringLiteral("icmp") : QStringLiteral("udp"))
                               .arg(hops));
            later(context, std::move(done), traceOutput);
        }
        void measure(QObject *context,
                     std::function<void(QList<SplitProxyCheck::Host>)> done) override
        {
            m_calls.append(QStringLiteral("proxy.measure"));
            later(context, std::move(done), proxyHosts);
        }
        SplitProxyCheck::Verdict verdict(const QList<SplitProxyCheck::Host> &) const override
        {
            return proxyVerdict;
        }

        QList<QList<NearbyNetwork>> scans;
        QList<std::pair<QString, QString>> routes;
        std::function<bool()> starlinkVisible;
        std::function<std::optional<QString>()> starlinkNetwork;
        bool dishFresh = false;
        std::function<bool()> stutterStarlink;
        std::function<bool()> stutterPortal;
        struct WakeWatch
        {
            std::optional<QString> interface;
            bool wired;
            double limit;
        };
        QList<WakeWatch> wakeWatches;
        // Holds the wake timing's answer until the test releases `pendingWake`.
        bool holdWakeTiming = false;
        std::function<void()> pendingWake;
        Result<QString> traceOutput = QStringLiteral(" 1  192.168.1.1  0.512 ms\n");
        QList<SplitProxyCheck::Host> proxyHosts;
        SplitProxyCheck::Verdict proxyVerdict = SplitProxyCheck::Verdict::noProxy;

    private:
        QStringList &m_calls;
    };

    DiagnosticNeighbours neighbours()
    {
        return {journal, portal,   portalAlternative, watchers, watchers, watchers,
                watchers, watchers, wired,             shares,   watchers, others,
                others,   others,   others,            others,   others};
    }
    // The calls of one neighbour, by the prefix of their record.
    QStringList callsOf(const QString &prefix) const { return calls.filter(prefix); }

    QStringList calls;
    Journal journal{calls};
    Portal portal{calls};
    PortalAlternative portalAlternative{calls};
    Watchers watchers{calls};
    Refreshing wired{calls, QStringLiteral("wired")};
    Refreshing shares{calls, QStringLiteral("shares")};
    Others others{calls};
};

} // namespace zoradur::test
