#include "ApprovalFeature.h"

#include <QCoreApplication>
#include <QHash>

#include <initializer_list>

namespace zoradur::ApprovalFeatures {

namespace {

struct Row
{
    const char *id;
    const char *title;
    const char *summary;
    const char *breaks;
    const char *symbol;
    std::initializer_list<const char *> members;
};

QList<ApprovalFeature> buildTable()
{
    // clang-format off
    static const Row rows[] = {
            {"icloud-drive", QT_TRANSLATE_NOOP("ApprovalFeature", "iCloud Drive"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Syncs the files in iCloud Drive, Desktop and Documents with iCloud."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Files stop syncing until it’s allowed; what’s already on this computer still opens."),
             "icloud", {"bird"}},
            {"icloud-photos", QT_TRANSLATE_NOOP("ApprovalFeature", "iCloud Photos"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Uploads and downloads your photo library and shared albums."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Photos stop syncing between your devices. Often the biggest user of data."),
             "photo.on.rectangle", {"cloudphotod", "mstreamd", "mediaanalysisd"}},
            {"icloud-keychain", QT_TRANSLATE_NOOP("ApprovalFeature", "iCloud Keychain and passwords"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Syncs passwords and passkeys, and checks saved passwords against known leaks."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "New passwords stop reaching your other devices. Little data."),
             "key", {"cloudkeychainproxy", "secd", "protectedcloudkeysyncing", "passwordbreachagent"}},
            {"icloud-sync", QT_TRANSLATE_NOOP("ApprovalFeature", "iCloud sync for apps"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Keeps Contacts, Calendars, Reminders, Safari, Shortcuts, Screen Time and other apps in step across your devices."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Changes stop syncing until it’s allowed; each app keeps working on this computer."),
             "arrow.triangle.2.circlepath.icloud", {"cloudd", "cksharingmanagementd", "icloudwebd", "biomesyncd", "safaribookmarkssyncagent", "contactsd", "calaccessd", "remindd", "siriactionsd", "screentimeagent"}},
            {"find-my", QT_TRANSLATE_NOOP("ApprovalFeature", "Find My"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Reports where this computer is, so you can find, lock or erase it."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "A lost computer can’t be located or locked while it’s blocked. Little data."),
             "location.circle", {"findmydeviced"}},
            {"messages-facetime", QT_TRANSLATE_NOOP("ApprovalFeature", "Messages and FaceTime"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "iMessage, FaceTime and phone calls through your iPhone."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Messages and calls on this computer stop until it’s allowed."),
             "message", {"imagent", "identityservicesd", "callservicesd", "avconferenced"}},
            {"push", QT_TRANSLATE_NOOP("ApprovalFeature", "Push notifications"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "One quiet connection to Apple that every app’s notifications arrive through."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "No app gets notifications, and iMessage and Find My stop. Uses very little data."),
             "bell", {"apsd"}},
            {"siri", QT_TRANSLATE_NOOP("ApprovalFeature", "Siri and suggestions"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Siri, Spotlight and Safari suggestions, and Look Up."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Siri and online suggestions stop; searching files on this computer still works."),
             "sparkle.magnifyingglass", {"assistantd", "parsecd", "siriknowledged", "suggestd"}},
            {"apple-intelligence", QT_TRANSLATE_NOOP("ApprovalFeature", "Apple Intelligence"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Writing tools, summaries and requests sent to Apple’s Private Cloud Compute."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Features that need Apple’s servers stop; ones that run on this computer keep working."),
             "apple.intelligence", {"generativeexperiencesd", "privatecloudcomputed", "intelligenceplatformd"}},
            {"app-store-media", QT_TRANSLATE_NOOP("ApprovalFeature", "App Store, Music and TV"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "App downloads and updates, your media library, Apple News and the account behind them."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "App Store downloads and streaming stop; apps already installed still open."),
             "bag", {"appstoreagent", "amsaccountsd", "amplibraryagent", "itunescloudd", "newsd", "managedappdistributiond", "adprivacyd"}},
            {"macos-updates", QT_TRANSLATE_NOOP("ApprovalFeature", "macOS updates and downloads"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "macOS updates, security fixes, and system downloads such as dictation and fonts."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Updates and security fixes wait. Safe to hold on mobile data for a while; allow them on Wi-Fi."),
             "arrow.down.circle", {"softwareupdated", "mobileassetd", "assetcache"}},
            {"diagnostics", QT_TRANSLATE_NOOP("ApprovalFeature", "Diagnostics and analytics"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Crash reports, usage analytics and ad privacy reports sent to Apple."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Nothing you use. Apple gets fewer reports."),
             "chart.bar", {"analyticsd", "cloudtelemetryd", "diagnosticspushd", "reportcrash"}},
            {"nearby", QT_TRANSLATE_NOOP("ApprovalFeature", "AirDrop, Handoff and AirPlay"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Finds and talks to your other Apple devices nearby."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "AirDrop, Handoff, Universal Clipboard and AirPlay stop. Mostly local traffic."),
             "dot.radiowaves.left.and.right", {"sharingd", "rapportd", "wifip2pd", "airplayxpchelper", "remotepairingd"}},
            {"maps-location", QT_TRANSLATE_NOOP("ApprovalFeature", "Maps and location"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Finds where this computer is for the apps you allowed, and syncs Maps."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Maps, weather and time zone by location get less accurate."),
             "map", {"locationd", "routined", "mapspushd", "mapssyncd"}},
            {"home-wallet", QT_TRANSLATE_NOOP("ApprovalFeature", "Home and Wallet"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "HomeKit accessories, Apple Pay and Wallet passes."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Home control from this computer and Apple Pay stop."),
             "house", {"homed", "passd"}},
            {"sharing-servers", QT_TRANSLATE_NOOP("ApprovalFeature", "File and screen sharing"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Lets other computers reach this one’s shared folders, screen or Remote Login."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Other computers can’t connect to this one. Nothing changes for you on mobile data."),
             "rectangle.on.rectangle", {"smbd", "netbiosd", "screensharingd", "sshd"}},
            {"macos-core", QT_TRANSLATE_NOOP("ApprovalFeature", "Core macOS networking and security"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Wi-Fi, DNS, the clock, Wi-Fi sign-in pages, VPNs, certificate and malware checks, and sign-in to your Apple Account."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Websites, VPNs, Wi-Fi sign-in and app launches fail in confusing ways. Keep it allowed."),
             "gearshape.2", {"airportd", "configd", "mdnsresponder", "captiveagent", "nesessionmanager", "timed", "trustd", "syspolicyd", "xprotectd", "akd", "networkserviceproxy", "symptomsd", "fileproviderd", "nsurlsessiond", "webkit-networking", "controlcenter", "chronod"}},
            {"device-management", QT_TRANSLATE_NOOP("ApprovalFeature", "Device management"),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Your organisation’s management of this computer, and Classroom."),
             QT_TRANSLATE_NOOP("ApprovalFeature",
                               "Your organisation may lock you out of work apps. Ask your IT team first."),
             "building.2", {"mdmclient", "studentd"}},
    };
    // clang-format on
    const auto translated = [](const char *text) {
        return QCoreApplication::translate("ApprovalFeature", text);
    };
    QList<ApprovalFeature> table;
    for (const Row &row : rows) {
        ApprovalFeature feature;
        feature.id = QString::fromLatin1(row.id);
        feature.title = translated(row.title);
        feature.summary = translated(row.summary);
        feature.breaks = translated(row.breaks);
        feature.symbol = QString::fromLatin1(row.symbol);
        for (const char *member : row.members)
            feature.members.append(QString::fromLatin1(member));
        table.append(std::move(feature));
    }
    return table;
}

// Slug → position in the table; a repeated slug would go to the later feature.
const QHash<QString, qsizetype> &memberIndex()
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> built;
        const QList<ApprovalFeature> &features = all();
        for (qsizetype i = 0; i < features.size(); ++i) {
            for (const QString &slug : features.at(i).members)
                built.insert(slug, i);
        }
        return built;
    }();
    return index;
}

} // namespace

const QList<ApprovalFeature> &all()
{
    static const QList<ApprovalFeature> table = buildTable();
    return table;
}

std::optional<ApprovalFeature> featureForMember(const QString &slug)
{
    const auto found = memberIndex().constFind(slug);
    if (found == memberIndex().cend())
        return std::nullopt;
    return all().at(*found);
}

std::optional<ApprovalFeature> feature(const QString &id)
{
    for (const ApprovalFeature &candidate : all()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

} // namespace zoradur::ApprovalFeatures
