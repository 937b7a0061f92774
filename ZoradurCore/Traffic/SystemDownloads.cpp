#include "SystemDownloads.h"

#include "AppTraffic.h"
#include "FilterModel/DelegatedFlows.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::SystemDownloads {

namespace {

struct Entry
{
    const char16_t *process;
    const char16_t *identifier;
    const char *detail;
    // The executables of the service's Linux processes, separated by spaces.
    const char16_t *linuxExecutables;
};

// The services of macOS come first, in their order. Those of Linux follow: apt's downloads are
// made by its transport helpers (http, which https links to, and mirror), whoever asked for them,
// the daily timers and unattended upgrades included, which run as interpreted scripts; firmware
// metadata is refreshed by fwupdmgr on a timer.
constexpr Entry table[] = {
    {u"nsurlsessiond", u"com.apple.nsurlsessiond",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Background transfers apps hand to macOS: podcasts, music, app content."),
     u""},
    {u"mobileassetd", u"com.apple.mobileassetd",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "System assets such as Apple Intelligence and Siri models, voices, "
                       "fonts and dictionaries."),
     u""},
    {u"com.apple.MobileAsset.DownloadService.Builtin",
     u"com.apple.MobileAsset.DownloadService.Builtin",
     QT_TRANSLATE_NOOP("SystemDownloads", "Downloads system assets for mobileassetd."), u""},
    {u"softwareupdated", u"com.apple.softwareupdated",
     QT_TRANSLATE_NOOP("SystemDownloads", "macOS updates and Rapid Security Responses."), u""},
    {u"appstored", u"com.apple.appstored",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates."), u""},
    {u"appstoreagent", u"com.apple.appstoreagent",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates."), u""},
    {u"storedownloadd", u"com.apple.storedownloadd",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates."), u""},
    {u"cloudd", u"com.apple.cloudd",
     QT_TRANSLATE_NOOP("SystemDownloads", "iCloud sync for apps that use CloudKit."), u""},
    {u"bird", u"com.apple.bird", QT_TRANSLATE_NOOP("SystemDownloads", "iCloud Drive file sync."),
     u""},
    {u"fileproviderd", u"com.apple.fileproviderd",
     QT_TRANSLATE_NOOP("SystemDownloads", "Files for cloud storage apps built on File Provider."),
     u""},
    {u"AssetCache", u"com.apple.AssetCache",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Content Caching: Apple downloads kept for other devices on this "
                       "network."),
     u""},
    {u"apt", u"",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Package lists and updates apt downloads: for people who run it, its "
                       "daily timers and unattended upgrades."),
     u"apt apt-get http mirror"},
    {u"packagekitd", u"",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Packages and updates the desktop's software tools ask PackageKit for."),
     u"packagekitd"},
    {u"fwupd", u"", QT_TRANSLATE_NOOP("SystemDownloads", "Firmware updates and their metadata."),
     u"fwupd fwupdmgr"},
    {u"snapd", u"", QT_TRANSLATE_NOOP("SystemDownloads", "Snap packages and their refreshes."),
     u"snapd"},
    {u"flatpak-system-helper", u"",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Flatpak apps and runtimes installed for every user of this computer."),
     u"flatpak-system-helper"},
    {u"gnome-software", u"",
     QT_TRANSLATE_NOOP("SystemDownloads", "Apps and updates from GNOME Software."),
     u"gnome-software"},
    {u"plasma-discover", u"",
     QT_TRANSLATE_NOOP("SystemDownloads", "Apps and updates from Discover."),
     u"plasma-discover DiscoverNotifier"},
};

const Service *findForProcess(QStringView process)
{
    const QList<Service> &all = services();
    // A record names its helper by bundle identifier or by process name; the identifier is
    // the sharper of the two, so it is tried over the whole table first.
    for (const Service &entry : all) {
        if (!entry.identifier.isEmpty() && entry.identifier == process)
            return &entry;
    }
    for (const Service &entry : all) {
        if (entry.process == process || entry.linuxBuild.hasExecutable(process))
            return &entry;
    }
    return nullptr;
}

} // namespace

const QList<Service> &services()
{
    static const QList<Service> built = [] {
        QList<Service> list;
        for (const Entry &entry : table) {
            LinuxBuild linuxBuild;
            linuxBuild.executables =
                QString::fromUtf16(entry.linuxExecutables).split(u' ', Qt::SkipEmptyParts);
            list.append({QString::fromUtf16(entry.process), QString::fromUtf16(entry.identifier),
                         QCoreApplication::translate("SystemDownloads", entry.detail),
                         std::move(linuxBuild)});
        }
        return list;
    }();
    return built;
}

std::optional<Service> service(const AppTraffic &row)
{
    const QString name = row.id.startsWith("process:"_L1) ? row.id.sliced(8) : row.name;
    for (const Service &entry : services()) {
        if (entry.process == name || (!entry.identifier.isEmpty() && entry.identifier == row.id)
            || entry.linuxBuild.hasExecutable(name))
            return entry;
    }
    return std::nullopt;
}

QMap<QString, QStringList> requesters(const QList<DelegatedFlows> &flows)
{
    QList<const DelegatedFlows *> newestFirst;
    newestFirst.reserve(flows.size());
    for (const DelegatedFlows &flow : flows)
        newestFirst.append(&flow);
    std::stable_sort(
        newestFirst.begin(), newestFirst.end(),
        [](const DelegatedFlows *a, const DelegatedFlows *b) { return a->last > b->last; });

    QMap<QString, QStringList> byService;
    for (const DelegatedFlows *flow : std::as_const(newestFirst)) {
        const Service *entry = findForProcess(flow->process);
        if (!entry)
            continue;
        QStringList &apps = byService[entry->process];
        if (!apps.contains(flow->app))
            apps.append(flow->app);
    }
    return byService;
}

} // namespace zoradur::SystemDownloads
