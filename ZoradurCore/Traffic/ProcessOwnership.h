#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace zoradur {

class AppBundles;
class ProcessTable;

// Which application a process belongs to, and whether an executable is an application, a
// tool or part of the system.
class ProcessOwnership
{
public:
    // Ordered: an application before a tool before the system.
    enum class Kind {
        app = 0,
        tool = 1,
        system = 2,
    };
    // None for a number that is no kind.
    [[nodiscard]] static std::optional<Kind> kindFromRawValue(int rawValue);

    // An application bundle outside the system's own folder is an application; else the
    // executable (or, without one, the bundle) decides: under a system folder, or unknown,
    // it is the system's, anywhere else a tool.
    [[nodiscard]] static Kind kind(const std::optional<QString> &appPath,
                                   const std::optional<QString> &executablePath);

    // `uid` is the user whose processes may be followed: the walk up the parent chain stops
    // at another user's process.
    ProcessOwnership(const ProcessTable &table, const AppBundles &bundles, quint32 uid);

    // The application bundle that owns a process: its own, or that of the nearest ancestor
    // that runs from one, so that helpers and tools an application starts count as that
    // application's. None across a user boundary, after 32 processes or in a loop.
    [[nodiscard]] std::optional<QString> ownerPath(qint32 pid) const;

    // The application of an executable named after a bundle identifier.
    [[nodiscard]] std::optional<QString>
    ownerApplicationPath(const std::optional<QString> &executable) const;

    [[nodiscard]] static std::optional<QString> containingAppPath(QStringView path);

private:
    const ProcessTable &m_table;
    const AppBundles &m_bundles;
    quint32 m_uid;
};

} // namespace zoradur
