#pragma once

#include "Diagnostics/DiagnosticCheck.h"
#include "Diagnostics/ExitRefresh.h"
#include "Models/UserDefaults.h"

#include "FakeInterfaceByteCounters.h"
#include "ProbeRig.h"
#include "Support/SpinUntil.h"

#include <QTimer>

namespace zoradur::test {

// The store's side of a check, recording what the check asked of it in order.
class FakeCheckStore final : public DiagnosticCheck::Participants
{
public:
    DiagnosticCheck::Situation situation() const override
    {
        ++situationReads;
        if (duringCheck && situationReads > 1)
            duringCheck(current);
        return current;
    }
    void checkPortal(const DiagnosticSnapshot &sample, bool httpFailed, bool internetReached,
                     std::function<void(DiagnosticSnapshot)> done) override
    {
        calls.append(QStringLiteral("portal"));
        portalArguments = {httpFailed, internetReached};
        DiagnosticSnapshot checked = sample;
        checked.captivePortal = portal;
        QTimer::singleShot(0, [checked, done = std::move(done)] { done(checked); });
    }
    void recordJoinCheck(const DiagnosticSnapshot &, Date, bool) override
    {
        calls.append(QStringLiteral("join"));
    }
    void dismissJoinNotice(const DiagnosticSnapshot &, Date, Date) override
    {
        calls.append(QStringLiteral("dismiss"));
    }
    void publish(const DiagnosticSnapshot &sample) override
    {
        calls.append(QStringLiteral("publish"));
        published.append(sample);
    }
    void observeLocalReach(const DiagnosticSnapshot &) override { calls.append(QStringLiteral("reach")); }
    void updateDeviceNetworks(const DiagnosticSnapshot &) override
    {
        calls.append(QStringLiteral("devices"));
    }
    void refreshFollowUps() override { calls.append(QStringLiteral("follow-ups")); }
    void ingest(const DiagnosticSnapshot &, const QList<double> &secondary, Date,
                double spacing) override
    {
        calls.append(QStringLiteral("ingest"));
        ingestedSecondary = secondary;
        spacings.append(spacing);
    }
    void observeRouter(const DiagnosticSnapshot &, bool busy, double,
                       std::function<void()> done) override
    {
        calls.append(QStringLiteral("router"));
        busyFlags.append(busy);
        QTimer::singleShot(0, std::move(done));
    }
    void observeNodes(const DiagnosticSnapshot &, bool, std::function<void()> done) override
    {
        calls.append(QStringLiteral("nodes"));
        QTimer::singleShot(0, std::move(done));
    }
    void observeFastestDNS(const FastestDNSWatch::Context &context, Date,
                           std::function<void()> done) override
    {
        calls.append(QStringLiteral("dns"));
        contexts.append(context);
        QTimer::singleShot(0, std::move(done));
    }
    QList<DiagnosticCheck::JournalEvent> journalEvents() const override { return events; }
    void traceOutage() override { calls.append(QStringLiteral("trace")); }

    mutable DiagnosticCheck::Situation current;
    // Changes the situation the check sees after its start.
    std::function<void(DiagnosticCheck::Situation &)> duringCheck;
    mutable int situationReads = 0;
    std::optional<bool> portal = false;
    QList<DiagnosticCheck::JournalEvent> events;

    QStringList calls;
    std::pair<bool, bool> portalArguments;
    QList<DiagnosticSnapshot> published;
    QList<double> ingestedSecondary;
    QList<double> spacings;
    QList<bool> busyFlags;
    QList<FastestDNSWatch::Context> contexts;
};

// A check over a probe of fakes and a store that records its part.
struct CheckRig : ProbeRig
{
    explicit CheckRig(const QString &folder)
        : defaults(folder + QStringLiteral("/defaults.ini"))
    {
        refreshSource.reader.set(ExitPath{.interface = QStringLiteral("en0")});
        counters.readings = {InterfaceReadings{{QStringLiteral("en0"), ByteCount{1000, 1000}}}};
    }

    // Runs one check to its end.
    bool diagnose()
    {
        bool done = false;
        check.diagnose([&] { done = true; });
        return spinUntil([&] { return done; });
    }

    struct RefreshSource
    {
        FakeExitPathReader reader;
        FakeHttpFetch fetch;
    };

    UserDefaults defaults;
    FakeCheckStore store;
    FakeInterfaceByteCounters counters;
    RefreshSource refreshSource;
    ExitPathSource refreshPaths{refreshSource.reader, refreshSource.fetch, clock};
    ExitRefresh exit{{refreshPaths, clock, [] { return false; },
                      [this] {
                          return store.published.isEmpty()
                              ? std::nullopt
                              : std::optional<DiagnosticSnapshot>(store.published.last());
                      },
                      [](const QString &, const QString &, const QString &, Date) {}}};
    DiagnosticCheck check{{probe, exit, store, counters, kinds, defaults, clock}};
};

} // namespace zoradur::test
