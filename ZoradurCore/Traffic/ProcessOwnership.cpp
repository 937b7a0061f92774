#include "ProcessOwnership.h"

#include "FilterModel/ProfileRuleIdentity.h"
#include "Platform/AppBundles.h"
#include "Platform/ProcessTable.h"

#include <QSet>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The folders of the system's own programs. A "*" stands for the rest of a folder's name:
// "/usr/lib*/" takes lib, lib32, lib64 and libx32 alike.
constexpr std::array systemFolders{u"/usr/bin/",     u"/usr/sbin/", u"/usr/lib*/",
                                   u"/usr/libexec/", u"/bin/",      u"/sbin/"};

bool isInFolder(QStringView path, QStringView folder)
{
    const qsizetype star = folder.indexOf(u'*');
    if (star < 0)
        return path.startsWith(folder);
    const QStringView head = folder.first(star);
    return path.startsWith(head) && path.indexOf(u'/', head.size()) >= 0;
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
