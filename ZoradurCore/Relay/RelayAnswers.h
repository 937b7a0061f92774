#pragma once

#include "Budgets/UpdaterPause.h"
#include "FilterControl/HostHistoryKind.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace zoradur {

class AppDisplayNames;
class HistoryForgetting;
class Date;
struct ExitPath;

// Small pieces of the relay's answers: store state as JSON values, the pending approval a
// command names, a bounded keep-awake time and the words of a refused lid-closed hold.
namespace RelayAnswers {

// One entry of the uploads status: an app's name (none when unknown) and whether it uploads
// now.
struct UploadEntry
{
    std::optional<QString> app;
    bool uploading = false;
};

[[nodiscard]] QJsonArray uploadsStatus(const QList<UploadEntry> &entries);
[[nodiscard]] QJsonValue textValue(const QString &text);
// Bounded to 1 through 1440 minutes (a day).
[[nodiscard]] int clampAwakeMinutes(long long minutes);
[[nodiscard]] QString lidRefusal(const QString &reason);
// Every kind of history that names hosts: what a relay erase covers when it names none.
[[nodiscard]] QSet<HostHistoryKind> historyKindsAll();
// The answer to a relayed "history|…" request: every kind erased through the running stores,
// answered with the counts, or with {"error": …} when a kind failed. None when the text is no
// history request that reads.
[[nodiscard]] std::optional<QByteArray> history(const QString &request,
                                                const HistoryForgetting &forgetting, Date now);
// Where apps with an updater of their own are looked for: "/Applications", then the
// "Applications" folder of the home folder.
[[nodiscard]] QStringList inProcessUpdaterFolders(const QString &home);
// The apps in those folders whose updater runs inside them. Reads the disk: callers run it
// off the main thread.
[[nodiscard]] QList<UpdaterPause::InProcessApp> inProcessUpdaters(const QString &home,
                                                                  AppDisplayNames &names);
// Whether the VPN carries all traffic, as a JSON truth value.
[[nodiscard]] QJsonValue vpnFullValue(const ExitPath &exit);
// The tunnel's interface as JSON text; none unless traffic is tunnelled through a known one.
[[nodiscard]] std::optional<QJsonValue> tunnelInterfaceValue(const ExitPath &exit);

// The titles of the work sessions, in order.
template<typename Session>
[[nodiscard]] QStringList workSessionTitles(const QList<Session> &sessions)
{
    QStringList titles;
    for (const Session &session : sessions)
        titles.append(session.title);
    return titles;
}

inline std::optional<QString> idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}
inline std::optional<QString> idText(const std::optional<QUuid> &id)
{
    return id ? idText(*id) : std::nullopt;
}

// The approval a command names by its identifier (the command's third word, in any case).
template<typename Approval>
[[nodiscard]] std::optional<Approval> approvalByID(const QList<Approval> &pending,
                                                   const QStringList &words)
{
    if (words.size() < 3)
        return std::nullopt;
    const QString wanted = words.at(2).toLower();
    for (const Approval &approval : pending) {
        if (idText(approval.approvalID) == wanted)
            return approval;
    }
    return std::nullopt;
}

// The first approval of the app the command names, exactly as written.
template<typename Approval>
[[nodiscard]] std::optional<Approval> approvalByApp(const QList<Approval> &pending,
                                                    const QStringList &words)
{
    if (words.size() < 3)
        return std::nullopt;
    for (const Approval &approval : pending) {
        if (approval.app == words.at(2))
            return approval;
    }
    return std::nullopt;
}

// The same, among approvals for the app as a whole (no site).
template<typename Approval>
[[nodiscard]] std::optional<Approval> approvalByAppWithoutSite(const QList<Approval> &pending,
                                                               const QStringList &words)
{
    if (words.size() < 3)
        return std::nullopt;
    for (const Approval &approval : pending) {
        if (approval.app == words.at(2) && !approval.site)
            return approval;
    }
    return std::nullopt;
}

} // namespace RelayAnswers

} // namespace zoradur
