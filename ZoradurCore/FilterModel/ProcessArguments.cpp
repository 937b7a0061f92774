#include "ProcessArguments.h"

#include "Platform/ProcessTable.h"

namespace zoradur::ProcessArguments {

std::optional<QStringList> read(const ProcessTable &table, qint32 pid)
{
    const std::optional<QStringList> arguments = table.arguments(pid);
    if (!arguments)
        return std::nullopt;
    return bounded(*arguments);
}

QStringList bounded(const QStringList &arguments)
{
    QStringList accepted;
    qsizetype bytesLeft = maximumBytes;
    for (const QString &argument : arguments) {
        if (accepted.size() == maximumCount || bytesLeft == 0)
            break;
        const QByteArray bytes = argument.toUtf8();
        if (bytes.size() < bytesLeft) {
            accepted.append(argument);
            bytesLeft -= bytes.size() + 1;
            continue;
        }
        // Cut like the end of a read buffer would; a broken last character is repaired.
        accepted.append(QString::fromUtf8(bytes.first(bytesLeft)));
        bytesLeft = 0;
    }
    return accepted;
}

} // namespace zoradur::ProcessArguments
