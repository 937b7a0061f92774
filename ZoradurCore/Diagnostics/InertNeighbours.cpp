#include "InertNeighbours.h"

#include <QObject>

namespace zoradur {

namespace {

// Answers in a later turn, as the real stores do, so that callers never run re-entered.
template<typename Done, typename... Arguments>
void later(QObject *context, Done done, Arguments... arguments)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), arguments...] { done(arguments...); },
        Qt::QueuedConnection);
}

namespace inert {

class Journal final : public DiagnosticNeighbours::Journal
{
public:
    void recordPause(Date) override { }
    void recordWake(const WakeRecord &) override { }
    void addEvent(const QString &, const QString &, const QString &, Date) override { }
    void ingest(const DiagnosticSnapshot &, const QList<double> &, Date, double) override { }
    void recordJoinCheck(const DiagnosticSnapshot &, Date, bool) override { }
    void dismissJoinNotice(const DiagnosticSnapshot &, Date, Date) override { }
    QList<DiagnosticCheck::JournalEvent> events() const override { return {}; }
};

class Portal final : public DiagnosticNeighbours::Portal
{
public:
    PortalStatus status() const override { return {}; }
    std::optional<PortalCheck> lastCheck() const override { return std::nullopt; }
    void forgetSession() override { }
    bool knowsCurrentNetwork() const override { return false; }
    bool prefersRegionalProbe() const override { return false; }
    bool checkDue(const QString &, bool, Date) const override { return false; }
    void record(const PortalCheck &, const QString &, const QString &, bool, Date) override { }
    void warnIfNeeded(Date) override { }
    void probe(bool, double, QObject *context, std::function<void(PortalCheck)> done) override
    {
        later(context, std::move(done), PortalCheck{});
    }
};

class PortalAlternative final : public DiagnosticNeighbours::PortalAlternative
{
public:
    std::optional<QString> network() const override { return m_network; }
    void setNetwork(const std::optional<QString> &network) override { m_network = network; }
    void reset() override { }
    void setCanRemember(bool) override { }
    int failures() const override { return 0; }
    bool isHidden() const override { return true; }
    QStringList rememberedNetworks() const override { return {}; }
    void record(const PortalCheck &, bool, bool, bool, Date) override { }

private:
    std::optional<QString> m_network;
};

class Router final : public DiagnosticNeighbours::Router
{
public:
    void observe(const DiagnosticSnapshot &, bool, double, QObject *context,
                 std::function<void()> done) override
    {
        later(context, std::move(done));
    }
};

class Nodes final : public DiagnosticNeighbours::Nodes
{
public:
    void observe(const DiagnosticSnapshot &, bool, QObject *context,
                 std::function<void()> done) override
    {
        later(context, std::move(done));
    }
};

class FastestDNS final : public DiagnosticNeighbours::FastestDNS
{
public:
    void observe(const FastestDNSWatch::Context &, Date, QObject *receiver,
                 std::function<void()> done) override
    {
        later(receiver, std::move(done));
    }
};

class LocalReach final : public DiagnosticNeighbours::LocalReach
{
public:
    void observe(const DiagnosticSnapshot &, bool) override { }
};

class DeviceNetworks final : public DiagnosticNeighbours::DeviceNetworks
{
public:
    void update(const DiagnosticSnapshot &, bool) override { }
    bool isEnabled() const override { return false; }
    void refreshPriority(Date) override { }
};

class Refreshing final : public DiagnosticNeighbours::Refreshing
{
public:
    void refresh(bool, Date) override { }
};

class IPv6 final : public DiagnosticNeighbours::IPv6
{
public:
    void refresh(const QString &, std::optional<bool>, bool, bool, Date, QObject *context,
                 std::function<void()> done) override
    {
        later(context, std::move(done));
    }
};

class Survey final : public DiagnosticNeighbours::Survey
{
public:
    void saveScan(const QList<NearbyNetwork> &) override { }
    void saveRoute(const QString &, const QString &) override { }
};

class Starlink final : public DiagnosticNeighbours::Starlink
{
public:
    void start(std::function<bool()>, std::function<std::optional<QString>()>) override { }
    bool isFresh() const override { return false; }
};

class Stutter final : public DiagnosticNeighbours::Stutter
{
public:
    void setHooks(std::function<bool()>, std::function<bool()>) override { }
};

class WakeTiming final : public DiagnosticNeighbours::WakeTiming
{
public:
    void watch(Date, std::optional<Date>, const std::optional<QString> &, bool, double,
               QObject *context, std::function<void(std::optional<WakeRecord>)> done) override
    {
        later(context, std::move(done), std::optional<WakeRecord>());
    }
};

class Trace final : public DiagnosticNeighbours::Trace
{
public:
    void run(const QString &, int, bool, int, QObject *context,
             std::function<void(Result<QString>)> done) override
    {
        later(context, std::move(done),
              Result<QString>::failure(QStringLiteral("Route traces are not available yet.")));
    }
};

class SplitProxy final : public DiagnosticNeighbours::SplitProxy
{
public:
    void measure(QObject *context,
                 std::function<void(QList<SplitProxyCheck::Host>)> done) override
    {
        later(context, std::move(done), QList<SplitProxyCheck::Host>());
    }
    SplitProxyCheck::Verdict verdict(const QList<SplitProxyCheck::Host> &) const override
    {
        return SplitProxyCheck::Verdict::notEnoughData;
    }
};

} // namespace inert

} // namespace

struct InertNeighbours::Parts
{
    inert::Journal journal;
    inert::Portal portal;
    inert::PortalAlternative portalAlternative;
    inert::Router router;
    inert::Nodes nodes;
    inert::FastestDNS fastestDNS;
    inert::LocalReach localReach;
    inert::DeviceNetworks deviceNetworks;
    inert::Refreshing wired;
    inert::Refreshing shares;
    inert::IPv6 ipv6;
    inert::Survey survey;
    inert::Starlink starlink;
    inert::Stutter stutter;
    inert::WakeTiming wakeTiming;
    inert::Trace trace;
    inert::SplitProxy splitProxy;
};

InertNeighbours::InertNeighbours()
    : m_parts(std::make_unique<Parts>())
{ }

InertNeighbours::~InertNeighbours() = default;

DiagnosticNeighbours InertNeighbours::neighbours()
{
    Parts &parts = *m_parts;
    return {parts.journal,  parts.portal,     parts.portalAlternative, parts.router,
            parts.nodes,    parts.fastestDNS, parts.localReach,        parts.deviceNetworks,
            parts.wired,    parts.shares,     parts.ipv6,              parts.survey,
            parts.starlink, parts.stutter,    parts.wakeTiming,        parts.trace,
            parts.splitProxy};
}

} // namespace zoradur
