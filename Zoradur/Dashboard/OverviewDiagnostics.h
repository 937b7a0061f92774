#pragma once

#include "Diagnostics/ConnectionHealth.h"
#include "Models/Date.h"
#include "TimelineEvent.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// What the Overview cards read of the connection checks, the speed tests and the network
// journal. Until the diagnostics store and its journal feed it every part is absent, and the
// cards show what they show before the first check.
struct OverviewDiagnostics
{
    // The readings of one check that the cards use.
    struct Check
    {
        Date date;
        ConnectionHealth health = ConnectionHealth::unknown;
        // The mean round trip of the ping that stands for the internet (the HTTPS timing behind
        // a proxy), in milliseconds.
        std::optional<double> latency = {};
        // The plain internet ping's mean round trip and jitter, in milliseconds.
        std::optional<double> internetAverage = {};
        std::optional<double> internetJitter = {};
        // The Wi-Fi radio's signal in dBm and its channel.
        std::optional<qint64> rssi = {};
        std::optional<qint64> channel = {};

        bool operator==(const Check &) const = default;
    };

    struct SpeedTest
    {
        Date date;
        double downloadMbps = 0;

        bool operator==(const SpeedTest &) const = default;
    };

    // The store's judgement of the connection; none before the first check.
    std::optional<ConnectionHealth> healthLevel;
    std::optional<Check> latest;
    std::optional<SpeedTest> lastSpeed;
    // The journal's stored checks and speed tests, oldest first, and its events in its order.
    QList<Check> samples;
    QList<SpeedTest> speedTests;
    QList<TimelineEvent> events;

    bool operator==(const OverviewDiagnostics &) const = default;
};

} // namespace zoradur
