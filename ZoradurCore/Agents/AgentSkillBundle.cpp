#include "AgentSkillBundle.h"

#include "AgentConnectError.h"
#include "Models/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

namespace fs = std::filesystem;

fs::path native(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

fs::file_type typeOf(const QString &path)
{
    std::error_code error;
    return fs::symlink_status(native(path), error).type();
}

// Removes whatever is at the path without following a link.
bool removeItem(const QString &path)
{
    std::error_code error;
    fs::remove_all(native(path), error);
    return !error;
}

// Digest files are skipped by name at any depth.
bool ignoredInDigest(const QString &name)
{
    return name == AgentSkillBundle::markerName || name == u".DS_Store";
}

QString temporaryCopy(const QString &skillsFolder, const QString &name)
{
    return skillsFolder + u"/."_s + name + u".zoradur-new"_s;
}

} // namespace

AgentSkillBundle::AgentSkillBundle(QString root, QList<Skill> skills)
    : m_root(std::move(root))
    , m_skills(std::move(skills))
{ }

std::optional<AgentSkillBundle> AgentSkillBundle::fromRoot(const QString &root)
{
    const QDir folder(root);
    if (!folder.exists() || !folder.isReadable())
        return std::nullopt;
    QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                         | QDir::NoDotAndDotDot);
    std::ranges::sort(names);
    QList<Skill> skills;
    for (const QString &name : std::as_const(names)) {
        const QString skill = root + u'/' + name;
        if (!QFileInfo::exists(skill + u"/SKILL.md"_s))
            continue;
        if (const std::optional<QString> digest = hash(skill))
            skills.append({name, *digest});
    }
    if (skills.isEmpty())
        return std::nullopt;
    return AgentSkillBundle(root, std::move(skills));
}

QStringList AgentSkillBundle::names() const
{
    QStringList names;
    for (const Skill &skill : m_skills)
        names.append(skill.name);
    return names;
}

std::optional<QString> AgentSkillBundle::hash(const QString &folder)
{
    const QFileInfo top(folder);
    if (!top.isDir())
        return std::nullopt;
    const QString base = QDir::cleanPath(top.absoluteFilePath());
    QStringList files;
    QDirIterator walk(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo item = walk.fileInfo();
        // Links are not followed: a link's own kind is not a regular file.
        if (item.isSymLink() || !item.isFile() || ignoredInDigest(item.fileName()))
            continue;
        const QString path = QDir::cleanPath(item.absoluteFilePath());
        files.append(path.startsWith(base + u'/') ? path.sliced(base.size()) : path);
    }
    if (files.isEmpty())
        return std::nullopt;
    std::ranges::sort(files);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &relative : std::as_const(files)) {
        QFile file(relative.startsWith(u'/') ? base + relative : relative);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        digest.addData(relative.toUtf8());
        digest.addData(QByteArrayView("\0", 1));
        if (!digest.addData(&file) || file.error() != QFileDevice::NoError)
            return std::nullopt;
        digest.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(digest.result().toHex());
}

bool AgentSkillBundle::itemExists(const QString &path)
{
    const fs::file_type type = typeOf(path);
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

bool AgentSkillBundle::isReplaceable(const QString &path)
{
    switch (typeOf(path)) {
    case fs::file_type::not_found:
    case fs::file_type::symlink:
        return true;
    case fs::file_type::directory:
        return typeOf(path + u'/' + markerName) == fs::file_type::regular;
    default:
        return false;
    }
}

QStringList AgentSkillBundle::staleSkills(const QString &skillsFolder) const
{
    const QStringList shipped = names();
    QStringList stale;
    const QStringList entries = QDir(skillsFolder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : entries) {
        if (name.startsWith(u'.') || shipped.contains(name))
            continue;
        const QString path = skillsFolder + u'/' + name;
        if (QFileInfo(path).isDir() && QFileInfo::exists(path + u'/' + markerName))
            stale.append(name);
    }
    return stale;
}

Result<void> AgentSkillBundle::install(const QString &skillsFolder) const
{
    const Error failed = AgentConnectError::couldNotWrite(skillsFolder);
    if (!Paths::createMissingFolders(skillsFolder))
        return failed;
    for (const QString &name : staleSkills(skillsFolder)) {
        if (!removeItem(skillsFolder + u'/' + name))
            return failed;
    }
    for (const Skill &skill : m_skills) {
        const QString place = skillsFolder + u'/' + skill.name;
        // A folder of the same name that the app did not put there is the person's own.
        if (!isReplaceable(place))
            return AgentConnectError::couldNotWrite(place);
        const QString copy = temporaryCopy(skillsFolder, skill.name);
        if (itemExists(copy) && !removeItem(copy))
            return failed;
        std::error_code error;
        fs::copy(native(m_root + u'/' + skill.name), native(copy),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error)
            return failed;
        QFile marker(copy + u'/' + markerName);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || marker.write(markerText.toUtf8()) < 0 || !marker.flush())
            return failed;
        marker.close();
        if (itemExists(place) && !removeItem(place))
            return failed;
        fs::rename(native(copy), native(place), error);
        if (error)
            return failed;
    }
    return {};
}

Result<void> AgentSkillBundle::remove(const QString &skillsFolder) const
{
    const QStringList names = this->names() + staleSkills(skillsFolder);
    for (const QString &name : names) {
        const QString place = skillsFolder + u'/' + name;
        if (!itemExists(place))
            continue;
        if (!isReplaceable(place))
            return AgentConnectError::couldNotRemoveSkills(place);
        if (!removeItem(place))
            return AgentConnectError::couldNotRemoveSkills(skillsFolder);
    }
    return {};
}

} // namespace zoradur
