#pragma once

// Stand-ins for the system that the benchmarks of the traffic store and the app list run
// over: a clock that moves only when told, interfaces named by their prefix, no AI agents, no
// application bundles, and file names for display names.
#include "FilterModel/AgentIdentity.h"
#include "Platform/AppBundles.h"
#include "Platform/Clock.h"
#include "Platform/DisplayNames.h"
#include "Platform/InterfaceKinds.h"

#include <QString>

namespace zoradur::bench {

class BenchClock final : public Clock
{
public:
    Date now() const override { return m_now; }
    double monotonicSeconds() const override { return m_now.secondsSince1970(); }
    void advance(double seconds) { m_now = m_now.addingSeconds(seconds); }

private:
    Date m_now = Date::fromSecondsSince1970(1'750'000'000.0);
};

class PrefixKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        if (name.startsWith(QLatin1StringView("lo")))
            return InterfaceKind::loopback;
        if (name.startsWith(QLatin1StringView("tun")))
            return InterfaceKind::tunnel;
        return InterfaceKind::wired;
    }
};

class NoAgents final : public AgentIdentification
{
public:
    std::optional<AgentIdentity> identify(const std::optional<QString> &, const QString &,
                                          const std::optional<QStringList> &) const override
    {
        return std::nullopt;
    }
};

class NoBundles final : public AppBundles
{
public:
    std::optional<QString> bundleIdentifier(const QString &) const override { return {}; }
    std::optional<QString> applicationPath(const QString &) const override { return {}; }
};

class BaseNames final : public DisplayNames
{
public:
    QString displayName(const QString &path) const override { return path.section(u'/', -1); }
};

} // namespace zoradur::bench
