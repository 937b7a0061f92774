// A command line is written by the process itself, so the agent rules read it as hostile
// input: the bytes are split at zero bytes into arguments, as the kernel hands them over.
// Whatever host names come out must be distinct, lower-case names with a dot, and the
// accepted arguments must stay within their bounds.
#include "FilterModel/AgentHostRules.h"
#include "FilterModel/AgentIdentifier.h"
#include "FilterModel/AgentLineage.h"
#include "FilterModel/ProcessArguments.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zoradur;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments = ProcessArguments::bounded(arguments);
    if (arguments.size() > ProcessArguments::maximumCount)
        std::abort();

    const QStringList hosts = AgentHostRules::hosts(arguments);
    QSet<QString> seen;
    for (const QString &host : hosts) {
        if (!host.contains(u'.') || host != host.toLower() || host.toUcs4().size() > 253
            || seen.contains(host))
            std::abort();
        seen.insert(host);
    }

    const QString name = arguments.value(0);
    const std::optional<QString> path =
        arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.constLast());
    for (const QString &process : {name, QStringLiteral("node"), QStringLiteral("python3.12")}) {
        const std::optional<AgentIdentity> identity =
            AgentIdentifier().identify(path, process, arguments);
        if (identity && identity->id.isEmpty())
            std::abort();
        if (AgentLineage::processLabel(process, arguments).isEmpty() && !process.isEmpty())
            std::abort();
    }
    return 0;
}
