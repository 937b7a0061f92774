#include "DashboardOverviewModel.h"

#include "OverviewTexts.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

namespace zoradur {

DashboardOverviewModel::DashboardOverviewModel(TrafficStore &traffic, const Clock &clock,
                                               QObject *parent)
    : QObject(parent)
    , m_traffic(traffic)
    , m_clock(clock)
{
    // Whether the network is metered follows its cost in the settings and the system's flag.
    for (const auto signal : {&TrafficStore::networkPathChanged, &TrafficStore::networkKeyChanged,
                              &TrafficStore::preferencesChanged, &TrafficStore::lastMeteredChanged})
        connect(&traffic, signal, this, &DashboardOverviewModel::changed);
}

QString DashboardOverviewModel::connectionValue() const
{
    return OverviewTexts::health(m_traffic.connected(), std::nullopt);
}

QString DashboardOverviewModel::connectionDetail() const
{
    return OverviewTexts::network(m_traffic.networkKind(), m_traffic.isMetered());
}

QString DashboardOverviewModel::latencyValue() const
{
    return OverviewTexts::latency(std::nullopt, QLocale());
}

QString DashboardOverviewModel::latencyDetail() const
{
    return OverviewTexts::jitter(std::nullopt, QLocale());
}

QString DashboardOverviewModel::signalValue() const
{
    return OverviewTexts::signal(std::nullopt);
}

QString DashboardOverviewModel::signalDetail() const
{
    return OverviewTexts::channel(std::nullopt);
}

QString DashboardOverviewModel::speedValue() const
{
    return OverviewTexts::speed(std::nullopt, QLocale());
}

QString DashboardOverviewModel::speedDetail() const
{
    return OverviewTexts::speedTime(std::nullopt, QLocale());
}

QDateTime DashboardOverviewModel::since() const
{
    return Date::fromSecondsSince1970(m_clock.now().secondsSince1970() - OverviewTexts::eventWindow)
        .toDateTime();
}

} // namespace zoradur
