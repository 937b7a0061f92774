#pragma once

#include "Models/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The agent skills that ship with the app: the folders of its "skills" folder that hold a
// SKILL.md, each with a content digest. Installing copies them into an agent's skills folder
// and marks each copy as the app's own; a copy whose digest differs is out of date, and a
// marked copy of a skill the app no longer ships is stale and goes with the next install.
// Folders the app did not make are never replaced or removed: only marked copies and links.
class AgentSkillBundle
{
public:
    struct Skill
    {
        QString name;
        QString hash;

        bool operator==(const Skill &) const = default;
    };

    static constexpr QStringView markerName = u".zoradur-skill";
    static constexpr QStringView markerText =
        u"Copied by the Zoradur app, which keeps it up to date.\n";

    // None when the folder cannot be listed or holds no skill with a digest.
    [[nodiscard]] static std::optional<AgentSkillBundle> fromRoot(const QString &root);

    const QString &root() const { return m_root; }
    const QList<Skill> &skills() const { return m_skills; }
    [[nodiscard]] QStringList names() const;

    // Lowercase hexadecimal SHA-256 over every regular file of the folder (hidden ones too,
    // links not followed) sorted by relative path: the path's UTF-8, 0x00, the bytes, 0x00.
    // The marker and ".DS_Store" files do not count. None without a readable file.
    [[nodiscard]] static std::optional<QString> hash(const QString &folder);

    // Makes the skills folder when missing, removes the stale copies, then copies each skill
    // beside its place and moves it in. Earlier skills stay installed when a later one fails.
    [[nodiscard]] Result<void> install(const QString &skillsFolder) const;
    // Removes the bundle's skills and the stale ones; the folder and the person's own skills
    // stay.
    [[nodiscard]] Result<void> remove(const QString &skillsFolder) const;
    // Marked folders whose name the bundle does not have, in listing order; hidden names never.
    [[nodiscard]] QStringList staleSkills(const QString &skillsFolder) const;

    // Whether anything is at the path, a dangling link included.
    [[nodiscard]] static bool itemExists(const QString &path);
    // A folder the app may replace or remove: nothing there, a link (removed as a link, never
    // followed), or a real folder holding the marker.
    [[nodiscard]] static bool isReplaceable(const QString &path);

private:
    AgentSkillBundle(QString root, QList<Skill> skills);

    QString m_root;
    QList<Skill> m_skills;
};

} // namespace zoradur
