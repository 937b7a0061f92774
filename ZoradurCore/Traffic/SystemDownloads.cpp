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
};

constexpr Entry table[] = {
    {u"nsurlsessiond", u"com.apple.nsurlsessiond",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Background transfers apps hand to macOS: podcasts, music, app content.")},
    {u"mobileassetd", u"com.apple.mobileassetd",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "System assets such as Apple Intelligence and Siri models, voices, "
                       "fonts and dictionaries.")},
    {u"com.apple.MobileAsset.DownloadService.Builtin",
     u"com.apple.MobileAsset.DownloadService.Builtin",
     QT_TRANSLATE_NOOP("SystemDownloads", "Downloads system assets for mobileassetd.")},
    {u"softwareupdated", u"com.apple.softwareupdated",
     QT_TRANSLATE_NOOP("SystemDownloads", "macOS updates and Rapid Security Responses.")},
    {u"appstored", u"com.apple.appstored",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates.")},
    {u"appstoreagent", u"com.apple.appstoreagent",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates.")},
    {u"storedownloadd", u"com.apple.storedownloadd",
     QT_TRANSLATE_NOOP("SystemDownloads", "App Store downloads and app updates.")},
    {u"cloudd", u"com.apple.cloudd",
     QT_TRANSLATE_NOOP("SystemDownloads", "iCloud sync for apps that use CloudKit.")},
    {u"bird", u"com.apple.bird", QT_TRANSLATE_NOOP("SystemDownloads", "iCloud Drive file sync.")},
    {u"fileproviderd", u"com.apple.fileproviderd",
     QT_TRANSLATE_NOOP("SystemDownloads", "Files for cloud storage apps built on File Provider.")},
    {u"AssetCache", u"com.apple.AssetCache",
     QT_TRANSLATE_NOOP("SystemDownloads",
                       "Content Caching: Apple downloads kept for other devices on this "
                       "network.")},
};

const Service *findForProcess(QStringView process)
{
    const QList<Service> &all = services();
    // A record names its helper by bundle identifier or by process name; the identifier is
    // the sharper of the two, so it is tried over the whole table first.
    for (const Service &entry : all) {
        if (entry.identifier == process)
            return &entry;
    }
    for (const Service &entry : all) {
        if (entry.process == process)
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
            list.append({QString::fromUtf16(entry.process), QString::fromUtf16(entry.identifier),
                         QCoreApplication::translate("SystemDownloads", entry.detail)});
        }
        return list;
    }();
    return built;
}

std::optional<Service> service(const AppTraffic &row)
{
    const QString name = row.id.startsWith("process:"_L1) ? row.id.sliced(8) : row.name;
    for (const Service &entry : services()) {
        if (entry.process == name || entry.identifier == row.id)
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
