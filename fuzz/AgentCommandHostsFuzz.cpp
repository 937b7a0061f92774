// Download tools started by an agent are other programs, and their command lines are theirs
// to write: the agent log reads /proc's zero-separated bytes into arguments and the hosts they
// name. Whatever the bytes, no argument list may end in an empty argument, and the hosts must
// be distinct, lower-case names with a dot.
#include "FilterModel/AgentHostRules.h"
#include "Platform/Linux/LinuxProcessSource.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zoradur;
    const QByteArray cmdline(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList arguments = LinuxProcessSource::argumentsFromCmdline(cmdline);
    if (!arguments.isEmpty() && arguments.constLast().isEmpty())
        std::abort();
    QSet<QString> seen;
    for (const QString &host : AgentHostRules::hosts(arguments)) {
        if (!host.contains(u'.') || host != host.toLower() || seen.contains(host))
            std::abort();
        seen.insert(host);
    }
    return 0;
}
