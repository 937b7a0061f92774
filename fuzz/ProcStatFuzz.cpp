// /proc/<pid>/stat holds the command name in parentheses, and any user names their own
// processes: the name may hold spaces, "(" and ")". Whatever the bytes, a record comes out only
// for the pid the line begins with, and its name is the text between the first " (" and the
// last ")", so a name cannot shift the fields that follow it.
#include "Platform/Linux/LinuxProcessTable.h"

#include <cstdlib>
#include <limits>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The stat line, a NUL, then the status text.
    const qsizetype split = input.indexOf('\0');
    const QByteArray stat = split < 0 ? input : input.first(split);
    const QByteArray status = split < 0 ? QByteArray() : input.sliced(split + 1);
    const qsizetype open = stat.indexOf(" (");
    const qsizetype close = stat.lastIndexOf(')');
    bool named = false;
    const qint32 pid = stat.first(open < 0 ? 0 : open).toInt(&named);

    for (const long ticksPerSecond : {100L, 1L, 0L}) {
        // Another process's line is never taken for this one.
        if (named && pid < std::numeric_limits<qint32>::max()
            && LinuxProcessTable::parseRecord(stat, status, pid + 1, 1.7e9, ticksPerSecond))
            std::abort();
        const std::optional<ProcessRecord> record =
            LinuxProcessTable::parseRecord(stat, status, named ? pid : 1, 1.7e9, ticksPerSecond);
        if (!record)
            continue;
        if (!named || ticksPerSecond <= 0 || record->pid != pid)
            std::abort();
        if (close < open + 1
            || record->command != QString::fromUtf8(stat.sliced(open + 2, close - open - 2)))
            std::abort();
    }
    return 0;
}
