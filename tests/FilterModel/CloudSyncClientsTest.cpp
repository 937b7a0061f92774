#include "FilterModel/CloudSyncClients.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> clientID(const QString &key, const std::optional<QString> &process)
{
    const std::optional<CloudSyncClients::Client> client = CloudSyncClients::client(key, process);
    return client ? std::optional(client->id) : std::nullopt;
}

} // namespace

TEST(CloudSyncClients, MatchesAFlowByIdentifierPrefixOrProcess)
{
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        QString key;
        std::optional<QString> process;
        std::optional<QString> client;
    } rows[] = {
        {"the app itself", u"com.getdropbox.dropbox"_s, none, u"dropbox"_s},
        {"an extension of the app", u"com.getdropbox.dropbox.fileprovider"_s, none, u"dropbox"_s},
        {"any continuation of the prefix", u"com.google.drivefsX"_s, none, u"google-drive"_s},
        {"reverse-domain prefix", u"com.backblaze.bzbmenu"_s, none, u"backblaze"_s},
        {"reverse-domain prefix needs its dot", u"com.backblaze"_s, none, none},
        {"prefix in another case", u"com.microsoft.onedrive"_s, none, none},
        {"process key", u"process:bztransmit"_s, none, u"backblaze"_s},
        {"process key with a capital", u"process:Bztransmit"_s, none, none},
        {"process key with a space", u"process:OneDrive File Provider"_s, none, u"onedrive"_s},
        {"process key ignores the process argument", u"process:bash"_s, u"Dropbox"_s, none},
        {"process key of an identifier", u"process:com.box.desktop"_s, none, none},
        {"other app, client process", u"com.example.helper"_s, u"MEGAclient"_s, u"mega"_s},
        {"other app, display name of box", u"com.example.helper"_s, u"Box Drive"_s, none},
        {"other app, empty process", u"com.example.helper"_s, QString(), none},
        {"other app, no process", u"com.example.helper"_s, none, none},
        {"empty key, client process", QString(), u"Dropbox"_s, none},
        {"Linux executable", u"process:dropbox"_s, none, u"dropbox"_s},
        {"Linux command-line client", u"process:nextcloudcmd"_s, none, u"nextcloud"_s},
        {"Linux executable as the process argument", u"com.example.helper"_s, u"megasync"_s,
         u"mega"_s},
        {"Linux executable in another case", u"process:Megasync"_s, none, none},
        {"no Linux build of that client", u"process:onedrive"_s, none, none},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clientID(row.key, row.process), row.client);
    }
    EXPECT_EQ(CloudSyncClients::client(u"ch.protonmail.drive"_s, none)->name, u"Proton Drive"_s);
}

TEST(CloudSyncClients, TableKeepsItsOrder)
{
    QStringList ids;
    for (const CloudSyncClients::Client &client : CloudSyncClients::clients())
        ids.append(client.id);
    EXPECT_EQ(ids,
              (QStringList{u"dropbox"_s, u"google-drive"_s, u"onedrive"_s, u"box"_s, u"mega"_s,
                           u"proton-drive"_s, u"nextcloud"_s, u"backblaze"_s}));
    EXPECT_EQ(CloudSyncClients::reason(), u"Cloud sync paused on a metered network"_s);
}
