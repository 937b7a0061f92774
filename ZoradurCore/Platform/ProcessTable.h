#pragma once

#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// What the kernel keeps about one process.
struct ProcessRecord
{
    qint32 pid = 0;
    qint32 parentPid = 0;
    quint32 uid = 0; // the real user id
    // The kernel's short name (15 bytes). A process can set it to anything, so it names a
    // process for people but never identifies one: identities come from the executable.
    QString command;
    // Microseconds since 1970. With the pid it names one process instance: a reused pid has
    // another start.
    quint64 startMicroseconds = 0;

    Date started() const { return Date::fromSecondsSince1970(startMicroseconds / 1e6); }
    bool operator==(const ProcessRecord &) const = default;
};

// What the kernel's process table says about processes. Readers never throw: a process that
// is gone, a pid that is not positive or a field this user may not read gives none.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    virtual std::optional<ProcessRecord> record(qint32 pid) const = 0;
    // The executable's path, without the " (deleted)" the kernel appends to a replaced file.
    virtual std::optional<QString> executablePath(qint32 pid) const = 0;
    virtual std::optional<QStringList> arguments(qint32 pid) const = 0;
    virtual QList<qint32> processIds() const = 0;

    // When the process started. A process id reused by a new process gives the new process's
    // start time, which is how callers tell the two apart.
    virtual std::optional<Date> startTime(qint32 pid) const
    {
        const std::optional<ProcessRecord> found = record(pid);
        return found ? std::optional<Date>(found->started()) : std::nullopt;
    }

    // The name the app and the filter both key a bare process by: the executable's file name,
    // or the kernel's short name when the executable cannot be read.
    std::optional<QString> processName(qint32 pid) const;
};

} // namespace zoradur
