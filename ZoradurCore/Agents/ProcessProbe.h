#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace zoradur {

// The few process questions through which the work sessions look at an agent's processes.
// Each answers the absent value when the process is gone or hidden: an empty list, no time,
// false, no path, no parent. Tests replace the functions.
struct ProcessProbe
{
    static constexpr qsizetype childLimit = 256;

    // Every process's children and processor time, from one pass over the table.
    struct Snapshot
    {
        QHash<qint32, QList<qint32>> children;
        QHash<qint32, quint64> cpuTimes;
    };

    std::function<QList<qint32>(qint32)> children;
    // What a caller that asks about many processes at once reads instead of `children` and
    // `cpuTime`. None: ask those.
    std::function<Snapshot()> snapshot;
    // User plus system time in nanoseconds.
    std::function<std::optional<quint64>(qint32)> cpuTime;
    // Signal 0 reaches the process; a process of another user (EPERM) counts as not alive.
    std::function<bool(qint32)> alive;
    std::function<std::optional<QString>(qint32)> path;
    std::function<std::optional<qint32>(qint32)> parent;

    // Answered from /proc.
    [[nodiscard]] static ProcessProbe live();

    // The desktop app the agent runs in (an editor's terminal), from the first process upwards
    // that lies in a bundle or is a known host app's executable; none when that app is not a
    // known host, or is the agent itself.
    [[nodiscard]] std::optional<QString> hostApp(qint32 pid, const QString &agentName) const;
};

} // namespace zoradur
