#include "LinuxProcessTable.h"

#include <QByteArray>
#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zoradur {

namespace {

// /proc files report no size, so they are read until the end rather than by their length.
std::optional<QByteArray> readProcFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray contents;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        contents.append(buffer, count);
    }
    ::close(fd);
    return contents;
}

// Field 22 of /proc/<pid>/stat: clock ticks from boot to the process's start. The name
// field (2) is in parentheses and may itself hold spaces and ")", so the fields are counted
// from the last ")".
std::optional<quint64> startTicks(const QByteArray &stat, qint32 pid)
{
    const qsizetype nameStart = stat.indexOf(" (");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameStart <= 0 || nameEnd < nameStart)
        return std::nullopt;
    bool ok = false;
    if (stat.first(nameStart).toInt(&ok) != pid || !ok)
        return std::nullopt;
    const QList<QByteArray> fields = stat.sliced(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype startTimeIndex = 22 - 3; // fields after the name begin at field 3
    if (fields.size() <= startTimeIndex)
        return std::nullopt;
    const quint64 ticks = fields.at(startTimeIndex).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ticks;
}

} // namespace

std::optional<Date> LinuxProcessTable::startTime(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<double> boot = bootTime();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || ticksPerSecond <= 0)
        return std::nullopt;
    const std::optional<QByteArray> stat =
        readProcFile("/proc/" + QByteArray::number(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    const std::optional<quint64> ticks = startTicks(*stat, pid);
    if (!ticks)
        return std::nullopt;
    return Date::fromSecondsSince1970(
        *boot + static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond));
}

// The kernel derives btime from the wall clock less the uptime, so it can move by a second
// when the clock is adjusted. It is read once: a process must keep one start time, or its
// baseline would look like another process's.
std::optional<double> LinuxProcessTable::bootTime() const
{
    std::call_once(m_bootTimeRead, [this] {
        const std::optional<QByteArray> stat = readProcFile("/proc/stat");
        if (!stat)
            return;
        for (const QByteArray &line : stat->split('\n')) {
            if (!line.startsWith("btime "))
                continue;
            bool ok = false;
            const qint64 seconds = line.sliced(6).trimmed().toLongLong(&ok);
            if (ok)
                m_bootTime = static_cast<double>(seconds);
            return;
        }
    });
    return m_bootTime;
}

} // namespace zoradur
