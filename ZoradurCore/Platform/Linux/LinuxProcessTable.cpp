#include "LinuxProcessTable.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <dirent.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// /proc files report no size, so they are read until the end (or the cap) rather than by
// their length.
std::optional<QByteArray> readProcFile(const QByteArray &path, qsizetype cap = 1 << 20)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray contents;
    char buffer[4096];
    while (contents.size() < cap) {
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
    if (contents.size() > cap)
        contents.truncate(cap);
    return contents;
}

QByteArray procPath(qint32 pid, const char *leaf)
{
    return "/proc/" + QByteArray::number(pid) + '/' + leaf;
}

std::optional<quint32> realUid(const QByteArray &status)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.sliced(4).simplified().split(' ');
        bool ok = false;
        const quint32 uid = fields.value(0).toUInt(&ok);
        return ok ? std::optional<quint32>(uid) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

namespace {

struct StatFields
{
    qint32 parent = 0;
    quint64 startTicks = 0;
    // User plus system time, in clock ticks.
    quint64 cpuTicks = 0;
    // Points into the parsed text.
    QByteArrayView command;
};

std::optional<StatFields> parseStat(QByteArrayView stat, qint32 pid)
{
    // The name field is in parentheses and may itself hold spaces and ")", so the fields
    // after it are counted from the last ")".
    const qsizetype nameStart = stat.indexOf(" (");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameStart <= 0 || nameEnd < nameStart)
        return std::nullopt;
    bool ok = false;
    if (stat.first(nameStart).toInt(&ok) != pid || !ok)
        return std::nullopt;
    // Fields after the name begin at field 3: state (3), parent pid (4), user and system time
    // (14, 15), start ticks (22). They are walked in place: the store reads this file for
    // every process every second.
    constexpr int parentField = 4;
    constexpr int userTimeField = 14;
    constexpr int systemTimeField = 15;
    constexpr int startField = 22;
    StatFields parsed;
    bool parentFound = false;
    bool startFound = false;
    int field = 2;
    qsizetype position = nameEnd + 1;
    while (position < stat.size() && !startFound) {
        while (position < stat.size() && (stat.at(position) == ' ' || stat.at(position) == '\n'))
            ++position;
        const qsizetype end = [&] {
            qsizetype at = position;
            while (at < stat.size() && stat.at(at) != ' ' && stat.at(at) != '\n')
                ++at;
            return at;
        }();
        if (end == position)
            break;
        ++field;
        const QByteArrayView token(stat.constData() + position, end - position);
        if (field == parentField) {
            parsed.parent = token.toInt(&ok);
            parentFound = ok;
        } else if (field == userTimeField || field == systemTimeField) {
            parsed.cpuTicks += token.toULongLong(&ok);
        } else if (field == startField) {
            parsed.startTicks = token.toULongLong(&ok);
            startFound = ok;
        }
        position = end;
    }
    if (!parentFound || !startFound)
        return std::nullopt;
    parsed.command = stat.sliced(nameStart + 2, nameEnd - nameStart - 2);
    return parsed;
}

quint64 startMicroseconds(double bootTime, quint64 ticks, long ticksPerSecond)
{
    const double startSeconds = bootTime + static_cast<double>(ticks) / ticksPerSecond;
    return static_cast<quint64>(std::llround(startSeconds * 1e6));
}

} // namespace

std::optional<ProcessRecord> LinuxProcessTable::parseRecord(const QByteArray &stat,
                                                            const QByteArray &status, qint32 pid,
                                                            double bootTime, long ticksPerSecond)
{
    if (ticksPerSecond <= 0)
        return std::nullopt;
    const std::optional<StatFields> fields = parseStat(stat, pid);
    if (!fields)
        return std::nullopt;
    const std::optional<quint32> uid = realUid(status);
    if (!uid)
        return std::nullopt;
    ProcessRecord record;
    record.pid = pid;
    record.parentPid = fields->parent;
    record.uid = *uid;
    record.command = QString::fromUtf8(fields->command);
    record.startMicroseconds = startMicroseconds(bootTime, fields->startTicks, ticksPerSecond);
    return record;
}

std::optional<ProcessRecord> LinuxProcessTable::record(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<double> boot = bootTime();
    if (!boot)
        return std::nullopt;
    const std::optional<QByteArray> stat = readProcFile(procPath(pid, "stat"));
    const std::optional<QByteArray> status = readProcFile(procPath(pid, "status"));
    if (!stat || !status)
        return std::nullopt;
    return parseRecord(*stat, *status, pid, *boot, ::sysconf(_SC_CLK_TCK));
}

namespace {

quint64 ticksToNanoseconds(quint64 ticks, long ticksPerSecond)
{
    const quint64 perSecond = quint64(ticksPerSecond);
    constexpr quint64 nanoseconds = 1000000000ULL;
    return ticks / perSecond * nanoseconds + ticks % perSecond * nanoseconds / perSecond;
}

} // namespace

std::optional<quint64> LinuxProcessTable::parseCpuTime(const QByteArray &stat, qint32 pid,
                                                       long ticksPerSecond)
{
    if (ticksPerSecond <= 0)
        return std::nullopt;
    const std::optional<StatFields> fields = parseStat(stat, pid);
    if (!fields)
        return std::nullopt;
    return ticksToNanoseconds(fields->cpuTicks, ticksPerSecond);
}

QList<LinuxProcessTable::StatSummary> LinuxProcessTable::statSummaries() const
{
    // Asked every tick of the work sessions for the whole machine: the folder is walked and
    // each stat file read into one buffer, with no allocation per process.
    QList<StatSummary> summaries;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    DIR *proc = ::opendir("/proc");
    if (!proc || ticksPerSecond <= 0) {
        if (proc)
            ::closedir(proc);
        return summaries;
    }
    const int procFd = ::dirfd(proc);
    char path[32];
    char line[4096];
    while (const dirent *entry = ::readdir(proc)) {
        const QByteArrayView name(entry->d_name);
        bool ok = false;
        const qint32 pid = name.toInt(&ok);
        if (!ok || pid <= 0)
            continue;
        std::snprintf(path, sizeof path, "%d/stat", pid);
        const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ssize_t length = -1;
        do {
            length = ::read(fd, line, sizeof line);
        } while (length < 0 && errno == EINTR);
        ::close(fd);
        if (length <= 0)
            continue;
        const std::optional<StatFields> fields = parseStat(QByteArrayView(line, length), pid);
        if (fields)
            summaries.append({pid, fields->parent,
                              ticksToNanoseconds(fields->cpuTicks, ticksPerSecond)});
    }
    ::closedir(proc);
    return summaries;
}

std::optional<quint64> LinuxProcessTable::cpuTime(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<QByteArray> stat = readProcFile(procPath(pid, "stat"));
    if (!stat)
        return std::nullopt;
    return parseCpuTime(*stat, pid, ::sysconf(_SC_CLK_TCK));
}

std::optional<Date> LinuxProcessTable::startTime(qint32 pid) const
{
    // Asked for every process of every traffic sample: the stat file alone has the start.
    if (pid <= 0)
        return std::nullopt;
    const std::optional<double> boot = bootTime();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || ticksPerSecond <= 0)
        return std::nullopt;
    const std::optional<QByteArray> stat = readProcFile(procPath(pid, "stat"));
    if (!stat)
        return std::nullopt;
    const std::optional<StatFields> fields = parseStat(*stat, pid);
    if (!fields)
        return std::nullopt;
    ProcessRecord record;
    record.startMicroseconds = startMicroseconds(*boot, fields->startTicks, ticksPerSecond);
    return record.started();
}

std::optional<QString> LinuxProcessTable::executablePath(qint32 pid) const
{
    return procLink(pid, "exe");
}

std::optional<QString> LinuxProcessTable::procLink(qint32 pid, const char *leaf)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray link = procPath(pid, leaf);
    char buffer[4096];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof buffer))
        return std::nullopt;
    QString path = QFile::decodeName(QByteArray(buffer, length));
    // The kernel marks a file replaced or removed since the process opened it; the name is
    // still the one the process knows it by.
    constexpr auto deleted = " (deleted)"_L1;
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QStringList> LinuxProcessTable::arguments(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<QByteArray> cmdline = readProcFile(procPath(pid, "cmdline"),
                                                           argumentsByteCap);
    if (!cmdline)
        return std::nullopt;
    QStringList arguments;
    for (const QByteArray &argument : cmdline->split('\0'))
        arguments.append(QString::fromUtf8(argument));
    // The list ends with a NUL, which leaves one empty entry behind.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

QList<qint32> LinuxProcessTable::processIds() const
{
    QList<qint32> pids;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint32 pid = entry.toInt(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    return pids;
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
