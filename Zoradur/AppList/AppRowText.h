#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class UserDefaults;
struct AppTraffic;

// The texts of the app list's rows and details that are more than one formatted number.
namespace AppRowText {

// A rate text when something moves, else "Idle".
QString rateOrIdle(double rate, const UserDefaults &defaults);
// A group's activity: the rate (or "Idle"), " · " and "%n processes" when it has processes.
QString groupActivity(double rate, qsizetype processes, const UserDefaults &defaults);

// The line under a system download service: which apps it downloaded for.
struct DownloadsLine
{
    QString text;
    bool hasApps = false; // shown in the accent colour
    bool operator==(const DownloadsLine &) const = default;
};
// `apps` are the names of the apps the service downloaded for, newest first.
DownloadsLine downloadsFor(bool filterActive, const QStringList &apps);

// The tip of an app's traffic line: its local bytes, not counted, and its bytes through a VPN,
// a line each; empty when it has neither.
QString trafficTip(quint64 local, quint64 tunnel);

// The one line under a group's activity that says what is special about it, with its tip:
// a carrier of other apps' traffic first, then a game update, then a proxy route.
struct GroupNote
{
    QString text;
    QString tip;
    bool accent = false;
    bool operator==(const GroupNote &) const = default;
};
std::optional<GroupNote> groupNote(bool carrier, const std::optional<QString> &steam,
                                   const std::optional<QString> &routes);
// Shown under the system downloads group.
QString systemDownloadsLine();

} // namespace AppRowText

} // namespace zoradur
