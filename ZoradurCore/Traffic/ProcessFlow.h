#pragma once

#include "Models/ByteCount.h"
#include "Models/ConnectionTraffic.h"
#include "Models/Date.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

class InterfaceKinds;
struct SeenProcess;

// The bytes one process moved during one sample of the traffic table, split into what
// stayed on the local network (and of that, what used a physical interface in the traffic
// scope) and what went through a tunnel.
struct ProcessFlow
{
    ByteCount total;
    ByteCount local;
    ByteCount physicalLocal; // part of local
    ByteCount tunnel;

    // What left for the wider network: total less local and tunnel.
    ByteCount internet() const;

    bool operator==(const ProcessFlow &) const = default;

    struct Input
    {
        // The process's row in the new sample.
        QString name;
        quint64 received = 0;
        quint64 sent = 0;
        QList<ConnectionTraffic> connections;
        // The process's start time, when it could be read.
        std::optional<Date> started;
        // Seconds since the previous sample.
        double elapsed = 1.0;
        // The baseline kept for this process id, if any.
        const SeenProcess *previous = nullptr;
        Date lastSample;
        // The sample is the first of a run of the table (TrafficSnapshot::startsRun).
        bool startsRun = false;
        // Bytes the interface counters saw during this sample on the interfaces in scope.
        ByteCount counterBytes;
        // False switches on the device-link check, which drops traffic that neither the
        // process's local sockets nor the interface counters can account for.
        bool plainSplit = true;
        // "external" (any physical interface), "wifi" or "wired".
        QString trafficScope = QStringLiteral("external");
        QSet<QString> wifiInterfaces;
    };

    // The process's flow since its baseline. Without a usable baseline the whole counters
    // are the flow, except in the first sample of a run of the table, where they are
    // absent (the row only becomes the baseline) unless the process began after the
    // previous sample.
    [[nodiscard]] static std::optional<ProcessFlow> measure(const Input &input,
                                                            const InterfaceKinds &kinds);
};

} // namespace zoradur
