#include "LinuxGuestCodeSigning.h"

#include "FilterModel/AuditToken.h"
#include "Platform/ProcessTable.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

LinuxGuestCodeSigning::LinuxGuestCodeSigning(const ProcessTable &processes)
    : m_processes(processes)
{ }

std::optional<QString> LinuxGuestCodeSigning::executable(const QByteArray &token) const
{
    const std::optional<qint32> pid = AuditToken::processID(token);
    const std::optional<quint64> start = AuditToken::startMicroseconds(token);
    if (!pid || *pid <= 0)
        return std::nullopt;
    const std::optional<ProcessRecord> record = m_processes.record(*pid);
    // A token without a start time cannot tell its process from a later one of the same id.
    if (!record || !start || record->startMicroseconds != *start)
        return std::nullopt;
    return m_processes.executablePath(*pid);
}

std::optional<CodeIdentity> LinuxGuestCodeSigning::identity(const QByteArray &token) const
{
    const std::optional<QString> path = executable(token);
    if (!path)
        return std::nullopt;
    const QString name = QFileInfo(*path).fileName();
    if (name.isEmpty())
        return std::nullopt;
    return CodeIdentity{u"process:"_s + name, name, std::nullopt};
}

std::optional<GuestCodeSigning::Information>
LinuxGuestCodeSigning::information(const QByteArray &token) const
{
    const std::optional<QString> path = executable(token);
    if (!path)
        return std::nullopt;
    return Information{path, std::nullopt, std::nullopt};
}

bool LinuxGuestCodeSigning::satisfies(const QByteArray &, const std::optional<QString> &) const
{
    return false;
}

bool LinuxGuestCodeSigning::acceptsRequirement(const QString &) const
{
    return true;
}

std::optional<QString> LinuxGuestCodeSigning::ownTeam() const
{
    return std::nullopt;
}

} // namespace zoradur
