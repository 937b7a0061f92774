#pragma once

#include "Platform/ProcessTable.h"

#include <QByteArray>

#include <mutex>

namespace zoradur {

// The process table from /proc. Other users' processes answer as far as /proc shows them:
// their executable and arguments may be hidden, and are then absent.
class LinuxProcessTable final : public ProcessTable
{
public:
    // Arguments beyond this many bytes are cut off; a command line is not a place for data.
    static constexpr qsizetype argumentsByteCap = 256 * 1024;

    std::optional<ProcessRecord> record(qint32 pid) const override;
    std::optional<QString> executablePath(qint32 pid) const override;
    std::optional<QStringList> arguments(qint32 pid) const override;
    QList<qint32> processIds() const override;
    std::optional<Date> startTime(qint32 pid) const override;

    // The target of a link under /proc/<pid> ("exe", "cwd"), without the " (deleted)" the
    // kernel appends once the file or folder is gone; none when unreadable or empty.
    static std::optional<QString> procLink(qint32 pid, const char *leaf);

    // The processor time the process has used, user and system, in nanoseconds.
    std::optional<quint64> cpuTime(qint32 pid) const;

    // What the work sessions read of every process at once.
    struct StatSummary
    {
        qint32 pid = 0;
        qint32 parent = 0;
        // User plus system time.
        quint64 cpuNanoseconds = 0;
    };
    // Every process's summary from one pass over /proc.
    [[nodiscard]] QList<StatSummary> statSummaries() const;

    // The user and system time of a /proc/<pid>/stat line in nanoseconds; exposed for tests.
    static std::optional<quint64> parseCpuTime(const QByteArray &stat, qint32 pid,
                                               long ticksPerSecond);

    // Parses /proc/<pid>/stat and the real uid from /proc/<pid>/status; exposed for tests.
    static std::optional<ProcessRecord> parseRecord(const QByteArray &stat, const QByteArray &status,
                                                    qint32 pid, double bootTime,
                                                    long ticksPerSecond);

private:
    std::optional<double> bootTime() const;

    mutable std::once_flag m_bootTimeRead;
    mutable std::optional<double> m_bootTime;
};

} // namespace zoradur
