#pragma once

#include "Agents/AgentLogEntry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class AppIconCache;

// Where the icon of an agent run comes from: the desktop app of the agent (Cursor for
// cursor-agent, ChatGPT when Codex is not there), else the app bundle its executable lies in,
// else the app it runs in. Linux has no app bundles: an app is found by the desktop-file ids of
// its Linux builds, and an app without a Linux build has no icon (its runs get a letter tile).
// Answers are kept for the app's life, misses too; the table is emptied once it holds more
// than 256 of them.
class AgentIconPaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The agent icon paths belong to the agent log's services.")

public:
    static constexpr qsizetype cacheLimit = 256;

    struct AgentApps
    {
        QString agentID;
        QStringList appNames;
    };
    struct LinuxBuild
    {
        QString appName;
        // Desktop-file ids of the app's Linux builds.
        QStringList desktopIDs;
    };
    static const QList<AgentApps> &agentApps();
    static const QList<LinuxBuild> &linuxBuilds();

    // The icon cache must outlive this.
    AgentIconPaths(AppIconCache &icons, QString home, QObject *parent = nullptr);

    // A path the icon cache draws, or none for a letter tile.
    [[nodiscard]] std::optional<QString> iconPath(const AgentLogEntry &entry);
    // Where an app of that name is installed.
    [[nodiscard]] std::optional<QString> appPath(const QString &name) const;

private:
    AppIconCache &m_icons;
    QString m_home;
    QHash<QString, std::optional<QString>> m_cache;
};

} // namespace zoradur
