#include "RelayAnswers.h"

#include "ExitPath/ExitPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RelayAnswers {

QJsonArray uploadsStatus(const QList<UploadEntry> &entries)
{
    QJsonArray status;
    for (const UploadEntry &entry : entries)
        status.append(QJsonObject{{u"app"_s, entry.app.value_or(QString())},
                                  {u"uploading"_s, entry.uploading}});
    return status;
}

QJsonValue textValue(const QString &text)
{
    return QJsonValue(text);
}

int clampAwakeMinutes(long long minutes)
{
    return int(std::clamp(minutes, 1LL, 1440LL));
}

QString lidRefusal(const QString &reason)
{
    return QCoreApplication::translate(
               "RelayAnswers", "Zoradur won’t keep the computer running with the lid closed: %1.")
        .arg(reason);
}

QSet<HostHistoryKind> historyKindsAll()
{
    QSet<HostHistoryKind> kinds;
    for (const auto &[kind, raw] : RawValues<HostHistoryKind>::table)
        kinds.insert(kind);
    return kinds;
}

QStringList inProcessUpdaterFolders(const QString &home)
{
    return {u"/Applications"_s, QDir(home).filePath(u"Applications"_s)};
}

QList<UpdaterPause::InProcessApp> inProcessUpdaters(const QString &home, AppDisplayNames &names)
{
    return UpdaterPause::inProcessApps(inProcessUpdaterFolders(home), names);
}

QJsonValue vpnFullValue(const ExitPath &exit)
{
    return QJsonValue(exit.isFullTunnel);
}

std::optional<QJsonValue> tunnelInterfaceValue(const ExitPath &exit)
{
    if (!exit.isTunnelled() || !exit.interface)
        return std::nullopt;
    return QJsonValue(*exit.interface);
}

} // namespace zoradur::RelayAnswers
