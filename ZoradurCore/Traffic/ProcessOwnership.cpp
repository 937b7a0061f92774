#include "ProcessOwnership.h"

#include "FilterModel/ProfileRuleIdentity.h"
#include "Platform/AppBundles.h"
#include "Platform/ProcessTable.h"

#include <QSet>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The folders of the operating system's own services and helpers. The commands in /usr/bin
// and the programs under /usr/lib are left out: a distribution installs the person's browser,
// mail and tools there too, and those are no part of the system. In a pattern a "*" alone
// stands for any one folder, "lib*" for any folder whose name begins with "lib"; on merged
// systems /bin and /sbin are links, and executables are read with the links resolved.
constexpr std::array systemFolders{u"/usr/sbin/", u"/sbin/", u"/usr/libexec/", u"/usr/lib/systemd/",
                                   u"/usr/lib*/*/libexec/"};

bool isInFolder(QStringView path, QStringView pattern)
{
    const QList<QStringView> folders = pattern.split(u'/', Qt::SkipEmptyParts);
    const QList<QStringView> parts = path.split(u'/');
    // The path's parts begin with an empty one before the leading "/" and end with the file.
    if (!path.startsWith(u'/') || parts.size() < folders.size() + 2 || parts.constLast().isEmpty())
        return false;
    for (qsizetype at = 0; at < folders.size(); ++at) {
        const QStringView folder = folders[at];
        const QStringView part = parts[at + 1];
        if (part.isEmpty())
            return false;
        if (folder.endsWith(u'*') ? !part.startsWith(folder.chopped(1)) : part != folder)
            return false;
    }
    return true;
}

// Deeper chains than this are not followed; real launch chains are a handful deep.
constexpr int mostProcessesExamined = 32;

} // namespace

std::optional<ProcessOwnership::Kind> ProcessOwnership::kindFromRawValue(int rawValue)
{
    if (rawValue < static_cast<int>(Kind::app) || rawValue > static_cast<int>(Kind::system))
        return std::nullopt;
    return static_cast<Kind>(rawValue);
}

ProcessOwnership::Kind ProcessOwnership::kind(const std::optional<QString> &appPath,
                                              const std::optional<QString> &executablePath)
{
    if (appPath && appPath->endsWith(".app"_L1) && !appPath->startsWith("/System/Library/"_L1))
        return Kind::app;
    const QString tested = executablePath.value_or(appPath.value_or(QString()));
    for (const char16_t *folder : systemFolders) {
        if (isInFolder(tested, QStringView(folder)))
            return Kind::system;
    }
    return tested.isEmpty() ? Kind::system : Kind::tool;
}

ProcessOwnership::ProcessOwnership(const ProcessTable &table, const AppBundles &bundles,
                                   quint32 uid)
    : m_table(table)
    , m_bundles(bundles)
    , m_uid(uid)
{ }

std::optional<QString> ProcessOwnership::ownerPath(qint32 pid) const
{
    QSet<qint32> visited;
    // pid 1 and 0 end the chain: they belong to the system and own every orphan.
    while (pid > 1 && !visited.contains(pid)) {
        if (visited.size() == mostProcessesExamined)
            return std::nullopt;
        visited.insert(pid);
        const std::optional<ProcessRecord> record = m_table.record(pid);
        if (!record || record->uid != m_uid)
            return std::nullopt;
        if (const std::optional<QString> path = m_table.executablePath(pid)) {
            if (std::optional<QString> app = ProfileRuleIdentity::enclosingAppPath(*path))
                return app;
        }
        pid = record->parentPid;
    }
    return std::nullopt;
}

std::optional<QString>
ProcessOwnership::ownerApplicationPath(const std::optional<QString> &executable) const
{
    if (!executable)
        return std::nullopt;
    return m_bundles.ownerApplicationPath(*executable);
}

std::optional<QString> ProcessOwnership::containingAppPath(QStringView path)
{
    return ProfileRuleIdentity::enclosingAppPath(path);
}

} // namespace zoradur
