#pragma once

#include "Result.h"

#include <QFileDevice>
#include <QString>

namespace zoradur {

// Where the application keeps its files: $ZORADUR_HOME when set, else the user's data folder
// (~/.local/share/Zoradur). Every store takes its folder from here. The folder is private
// to the user (0700) and so are the files in it (0600).
class Paths
{
public:
    static constexpr QFileDevice::Permissions folderPermissions
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    static constexpr QFileDevice::Permissions filePermissions
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    explicit Paths(QString root);
    static Paths fromEnvironment();

    const QString &root() const { return m_root; }
    QString file(QStringView name) const;

    // Creates the folder (and its parents) when missing and makes it private to the user.
    [[nodiscard]] Result<void> ensureRoot() const;
    [[nodiscard]] static Result<void> ensureFolder(const QString &path);
    // Creates each missing folder of the path private to the user; folders that exist keep
    // their permissions (a folder of another program's may be shared on purpose).
    [[nodiscard]] static Result<void> createMissingFolders(const QString &path);

private:
    QString m_root;
};

} // namespace zoradur
