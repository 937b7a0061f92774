#include "RelayAnswers.h"

#include "ExitPath/ExitPath.h"
#include "FilterControl/HistoryAction.h"
#include "FilterControl/HistoryForgetting.h"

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
    return allHostHistoryKinds();
}

std::optional<QByteArray> history(const QString &request, const HistoryForgetting &forgetting,
                                  Date now)
{
    const std::optional<HistoryAction> action = historyActionFromRelayText(request);
    if (!action)
        return std::nullopt;
    const HistoryEraser::Outcome outcome = forgetting.erase(*action, historyKindsAll(), now);
    QString error;
    if (const auto *change = std::get_if<HistoryChange>(&outcome)) {
        if (const Result<QByteArray> bytes = json::encodeBytes(*change))
            return *bytes;
        else
            error = bytes.message();
    } else {
        error = std::get<HistoryEraseFailure>(outcome).description();
    }
    return json::compactBytes(QJsonObject{{u"error"_s, error}});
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
    return QJsonValue(exit.isFullTunnel());
}

std::optional<QJsonValue> tunnelInterfaceValue(const ExitPath &exit)
{
    if (!exit.tunnel || !exit.interface)
        return std::nullopt;
    return QJsonValue(*exit.interface);
}

} // namespace zoradur::RelayAnswers
