#include "CloudSyncClients.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::CloudSyncClients {

namespace {

constexpr QLatin1StringView processKeyPrefix = "process:"_L1;

bool startsWithAny(const QString &key, const QStringList &prefixes)
{
    return std::ranges::any_of(prefixes,
                               [&key](const QString &prefix) { return key.startsWith(prefix); });
}

bool runs(const Client &client, const QString &process)
{
    return client.processes.contains(process) || client.linuxBuild.hasExecutable(process);
}

} // namespace

const QList<Client> &clients()
{
    // The Linux column holds the official Linux builds only: Google Drive, OneDrive, Box,
    // Proton Drive and Backblaze have none, so on Linux only imported records of their Mac
    // apps match them.
    static const QList<Client> table{
        {u"dropbox"_s,
         u"Dropbox"_s,
         {u"com.getdropbox.dropbox"_s},
         {u"Dropbox"_s},
         {{u"dropbox"_s}, {u"com.dropbox.Client"_s}, {}}},
        {u"google-drive"_s,
         u"Google Drive"_s,
         {u"com.google.drivefs"_s},
         {u"Google Drive"_s, u"DFSFileProviderExtension"_s},
         {}},
        {u"onedrive"_s,
         u"OneDrive"_s,
         {u"com.microsoft.OneDrive"_s},
         {u"OneDrive"_s, u"OneDrive File Provider"_s},
         {}},
        {u"box"_s, u"Box Drive"_s, {u"com.box.desktop"_s}, {}, {}},
        {u"mega"_s,
         u"MEGA"_s,
         {u"mega.mac"_s},
         {u"MEGAsync"_s, u"MEGAclient"_s},
         {{u"megasync"_s, u"mega-cmd-server"_s}, {u"nz.mega.MEGAsync"_s}, {}}},
        {u"proton-drive"_s, u"Proton Drive"_s, {u"ch.protonmail.drive"_s}, {u"Proton Drive"_s}, {}},
        {u"nextcloud"_s,
         u"Nextcloud"_s,
         {u"com.nextcloud.desktopclient"_s},
         {u"Nextcloud"_s},
         {{u"nextcloud"_s, u"nextcloudcmd"_s}, {u"com.nextcloud.desktopclient.nextcloud"_s}, {}}},
        {u"backblaze"_s, u"Backblaze"_s, {u"com.backblaze."_s}, {u"bztransmit"_s, u"bzserv"_s}, {}},
    };
    return table;
}

QString reason()
{
    return QCoreApplication::translate("CloudSyncClients",
                                       "Cloud sync paused on a metered network");
}

std::optional<Client> client(const QString &key, const std::optional<QString> &process)
{
    if (key.isEmpty())
        return std::nullopt;
    const QList<Client> &table = clients();
    if (key.startsWith(processKeyPrefix)) {
        const QString name = key.sliced(processKeyPrefix.size());
        for (const Client &candidate : table) {
            if (runs(candidate, name))
                return candidate;
        }
        return std::nullopt;
    }
    const bool hasProcess = process && !process->isEmpty();
    for (const Client &candidate : table) {
        if (startsWithAny(key, candidate.identifierPrefixes)
            || (hasProcess && runs(candidate, *process)))
            return candidate;
    }
    return std::nullopt;
}

} // namespace zoradur::CloudSyncClients
