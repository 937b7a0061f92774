#include "UpdaterHelpers.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::UpdaterHelpers {

namespace {

constexpr QLatin1StringView processKeyPrefix = "process:"_L1;

QString translatedDetail(const char *english)
{
    return QCoreApplication::translate("UpdaterHelpers", english);
}

bool startsWithAny(const QString &key, const QStringList &prefixes)
{
    return std::ranges::any_of(prefixes,
                               [&key](const QString &prefix) { return key.startsWith(prefix); });
}

bool runs(const Helper &helper, const QString &process)
{
    return helper.processes.contains(process) || helper.linuxBuild.hasExecutable(process);
}

} // namespace

const QList<Helper> &helpers()
{
    static const QList<Helper> catalogue{
        {u"google"_s,
         u"Google Updater"_s,
         translatedDetail(QT_TRANSLATE_NOOP(
             "UpdaterHelpers",
             "Updates Chrome and other Google apps, including the older Keystone agent.")),
         true,
         {u"com.google.GoogleUpdater"_s, u"com.google.Keystone"_s, u"com.google.Keystone.Agent"_s},
         {},
         {u"GoogleUpdater"_s, u"GoogleSoftwareUpdate"_s, u"GoogleSoftwareUpdateAgent"_s},
         {}},
        {u"microsoft"_s,
         u"Microsoft AutoUpdate"_s,
         translatedDetail(QT_TRANSLATE_NOOP("UpdaterHelpers",
                                            "Updates Office, Teams and other Microsoft apps.")),
         true,
         {u"com.microsoft.autoupdate2"_s, u"com.microsoft.autoupdate.fba"_s,
          u"com.microsoft.autoupdate.cli"_s},
         {},
         {u"Microsoft AutoUpdate"_s, u"Microsoft Update Assistant"_s, u"msupdate"_s},
         {}},
        {u"macos"_s,
         u"macOS Software Update"_s,
         translatedDetail(
             QT_TRANSLATE_NOOP("UpdaterHelpers", "macOS updates and Rapid Security Responses.")),
         true,
         {u"com.apple.softwareupdated"_s},
         {},
         {u"softwareupdated"_s},
         {}},
        {u"app-store"_s,
         u"App Store downloads"_s,
         translatedDetail(QT_TRANSLATE_NOOP(
             "UpdaterHelpers",
             "App Store app updates and downloads; the App Store app itself still opens.")),
         true,
         {u"com.apple.appstored"_s, u"com.apple.appstoreagent"_s, u"com.apple.storedownloadd"_s},
         {},
         {u"appstored"_s, u"appstoreagent"_s, u"storedownloadd"_s},
         {}},
        {u"sparkle-downloader"_s,
         u"Sparkle downloader"_s,
         translatedDetail(QT_TRANSLATE_NOOP("UpdaterHelpers",
                                            "Downloads updates for sandboxed apps that hand them "
                                            "to Sparkle’s download service.")),
         true,
         {u"org.sparkle-project.DownloaderService"_s, u"org.sparkle-project.Downloader"_s},
         {},
         {},
         {}},
        {u"sparkle"_s,
         u"Sparkle installer"_s,
         translatedDetail(QT_TRANSLATE_NOOP("UpdaterHelpers",
                                            "Autoupdate and Updater.app install and relaunch apps "
                                            "that use Sparkle, after the app downloaded the "
                                            "update.")),
         false,
         {u"Autoupdate"_s, u"org.sparkle-project.Sparkle.Updater"_s},
         {u"Autoupdate-"_s},
         {u"Autoupdate"_s},
         {}},
        {u"squirrel"_s,
         u"Squirrel ShipIt"_s,
         translatedDetail(QT_TRANSLATE_NOOP(
             "UpdaterHelpers",
             "Installs updates for Electron apps after the app downloaded them.")),
         false,
         {u"ShipIt"_s},
         {},
         {u"ShipIt"_s},
         {}},
    };
    return catalogue;
}

QString reason()
{
    return QCoreApplication::translate("UpdaterHelpers", "Updater paused on a metered network");
}

std::optional<Helper> helper(const std::optional<QString> &app,
                             const std::optional<QString> &process)
{
    if (!app || app->isEmpty())
        return std::nullopt;
    const QList<Helper> &catalogue = helpers();
    if (app->startsWith(processKeyPrefix)) {
        const QString name = app->sliced(processKeyPrefix.size());
        for (const Helper &candidate : catalogue) {
            if (runs(candidate, name))
                return candidate;
        }
        return std::nullopt;
    }
    const bool hasProcess = process && !process->isEmpty();
    for (const Helper &candidate : catalogue) {
        if (candidate.identifiers.contains(*app)
            || startsWithAny(*app, candidate.identifierPrefixes)
            || (hasProcess && runs(candidate, *process)))
            return candidate;
    }
    return std::nullopt;
}

} // namespace zoradur::UpdaterHelpers
