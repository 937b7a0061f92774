#pragma once

#include "DiagnosticSnapshot.h"

#include "DNS/FastestDNSWatch.h"
#include "ExitPath/ExitPath.h"
#include "Models/Date.h"
#include "Platform/InterfaceByteCounters.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class DiagnosticProbe;
class ExitRefresh;
class InterfaceKinds;
class UserDefaults;

// The diagnostic check: one probe run made into the published sample, completed with the
// sign-in page and the device setup network, journaled, and handed to every watcher that
// learns from it; last, a new outage gets its route trace. The diagnostics store runs it (its
// `diagnose`), answers what the check asks of the store through `Participants` and shows the
// check's own bookkeeping as its fields. Lives on the main thread; one check at a time.
class DiagnosticCheck : public QObject
{
    Q_OBJECT

public:
    // What the check reads of the store; asked again at each step that needs it fresh.
    struct Situation
    {
        bool sleeping = false;
        bool visible = false;
        // The path monitor's last word; unknown counts as online.
        std::optional<bool> pathSatisfied;
        int checkInterval = 12;
        // Raised on every sleep and every change of network: a check notes them at its start.
        quint64 sleepCount = 0;
        quint64 pathRevision = 0;
        std::optional<ExitPath> exitPath;
        // When the Wi-Fi last associated, and the name on the live radio reading (absent with
        // no reading).
        std::optional<Date> associatedAt;
        std::optional<QString> radioName;
        bool speedRunning = false;
        bool locationAllowed = false;
        bool automaticTrace = true;
        // The store's metered answer (true without a provider), whether the last portal check
        // found a sign-in page, and the system's low-power mode.
        bool metered = true;
        bool portalFound = false;
        bool lowPower = false;
    };

    // A journal event, as the outage trace looks at it.
    struct JournalEvent
    {
        QUuid id;
        QString kind;
        // Still open.
        bool open = false;
    };

    // The store and the stores it owns, as the check calls on them. Awaited steps answer
    // through `done` on the main thread.
    class Participants
    {
    public:
        virtual ~Participants() = default;

        virtual Situation situation() const = 0;
        // The sign-in page step; answers the sample with its portal fields set.
        virtual void checkPortal(const DiagnosticSnapshot &sample, bool httpFailed,
                                 bool internetReached,
                                 std::function<void(DiagnosticSnapshot)> done) = 0;
        virtual void recordJoinCheck(const DiagnosticSnapshot &sample, Date start,
                                     bool online) = 0;
        virtual void dismissJoinNotice(const DiagnosticSnapshot &sample, Date associatedAt,
                                       Date start) = 0;
        // The sample becomes the store's latest, and goes to the app's hook.
        virtual void publish(const DiagnosticSnapshot &sample) = 0;
        virtual void observeLocalReach(const DiagnosticSnapshot &sample) = 0;
        // Tasks the check starts without waiting for them: the device-network watch, then
        // the wired, share and IPv6 refreshes.
        virtual void updateDeviceNetworks(const DiagnosticSnapshot &sample) = 0;
        virtual void refreshFollowUps() = 0;
        virtual void ingest(const DiagnosticSnapshot &sample, const QList<double> &secondary,
                            Date now, double spacing) = 0;
        virtual void observeRouter(const DiagnosticSnapshot &sample, bool busy, double spacing,
                                   std::function<void()> done) = 0;
        virtual void observeNodes(const DiagnosticSnapshot &sample, bool locationAllowed,
                                  std::function<void()> done) = 0;
        virtual void observeFastestDNS(const FastestDNSWatch::Context &context, Date now,
                                       std::function<void()> done) = 0;
        // The journal's events, oldest first.
        virtual QList<JournalEvent> journalEvents() const = 0;
        virtual void traceOutage() = 0;
    };

    struct Dependencies
    {
        DiagnosticProbe &probe;
        ExitRefresh &exit;
        Participants &store;
        const InterfaceByteCounters &counters;
        const InterfaceKinds &kinds;
        const UserDefaults &defaults;
        const Clock &clock;
    };

    // Bytes on the physical links at one moment.
    struct PortBytes
    {
        quint64 bytes = 0;
        Date date;

        bool operator==(const PortBytes &) const = default;
    };

    explicit DiagnosticCheck(Dependencies dependencies, QObject *parent = nullptr);

    // Runs one check; returns at once, changing nothing, while one runs or the machine
    // sleeps. `done` runs when this call is over, either way.
    void diagnose(std::function<void()> done = {});

    bool diagnosing() const { return m_diagnosing; }
    // Checks in a row made while the path was known to be down.
    int offlineChecks() const { return m_offlineChecks; }
    const std::optional<PortBytes> &lastPortBytes() const { return m_lastPortBytes; }
    const std::optional<QUuid> &tracedIncident() const { return m_tracedIncident; }
    // When the last check ended; the distant past makes the next one due at once.
    Date lastCheck() const { return m_lastCheck; }
    void setLastCheck(Date date) { m_lastCheck = date; }

    // The expected spacing of checks, with n the offline checks in a row counting this one.
    [[nodiscard]] static double checkSpacing(int checkInterval, int offlineChecks);
    // Received plus sent bytes over the physical links.
    [[nodiscard]] static std::optional<quint64>
    portBytes(const std::optional<InterfaceReadings> &readings, const InterfaceKinds &kinds);
    // Whether the network carried other traffic around the check.
    [[nodiscard]] static bool busy(bool speedRunning, std::optional<quint64> startBytes,
                                   std::optional<quint64> endBytes, Date start, Date end,
                                   const std::optional<PortBytes> &last);
    // The device setup network of a sample not taken on a wired link.
    [[nodiscard]] static std::optional<SetupNetworkMatch>
    setupNetwork(const DiagnosticSnapshot &sample, bool internetReached,
                 const UserDefaults &defaults);
    // The open outage to trace, unless it is the one already traced.
    [[nodiscard]] static std::optional<QUuid> outageToTrace(const QList<JournalEvent> &events,
                                                           const std::optional<QUuid> &traced);
    [[nodiscard]] static FastestDNSWatch::Context
    fastestDNSContext(const DiagnosticSnapshot &sample, const QList<double> &secondary,
                      bool busy, const Situation &situation);

Q_SIGNALS:
    void diagnosingChanged();
    void lastPortBytesChanged();
    void tracedIncidentChanged();
    // The machine slept while the probe ran: the sample was dropped and a check is due again
    // at once.
    void voidedBySleep();

private:
    struct Run;

    void measure(std::shared_ptr<Run> run);
    void complete(std::shared_ptr<Run> run, DiagnosticSnapshot sample);
    void feedObservers(std::shared_ptr<Run> run);
    void end(const std::shared_ptr<Run> &run);
    void setDiagnosing(bool diagnosing);

    Dependencies m_use;
    bool m_diagnosing = false;
    int m_offlineChecks = 0;
    std::optional<PortBytes> m_lastPortBytes;
    std::optional<QUuid> m_tracedIncident;
    Date m_lastCheck;
};

} // namespace zoradur
