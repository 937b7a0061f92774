#pragma once

#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// One process as the agent process tree sees it.
struct ProcessEntry
{
    qint32 pid = 0;
    qint32 ppid = 0;
    // The name the process goes by. It is set by the process itself (an interpreter may take
    // the name of the script it runs), so it serves recognition and display, never identity.
    QString name;
    std::optional<Date> start;

    bool operator==(const ProcessEntry &) const = default;
};

// The process table as the agent process tree reads it. Every question may be asked from any
// thread; none throws: a process that is gone, a pid below 1 or a field this user may not
// read gives the absent value (none, an empty list).
class ProcessSource
{
public:
    virtual ~ProcessSource() = default;

    // Every running process except pids 0 and 1.
    virtual QList<qint32> all() const = 0;
    virtual std::optional<ProcessEntry> entry(qint32 pid) const = 0;
    virtual QList<qint32> children(qint32 pid) const = 0;
    // The executable's path.
    virtual std::optional<QString> path(qint32 pid) const = 0;
    virtual std::optional<QStringList> arguments(qint32 pid) const = 0;
    // The current directory; none when empty.
    virtual std::optional<QString> cwd(qint32 pid) const = 0;
};

} // namespace zoradur
