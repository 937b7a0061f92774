#include "AppRowText.h"

#include "Models/TrafficFormat.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppRowText {

namespace {

constexpr const char *context = "AppListView";
constexpr qsizetype namedApps = 4;

QString text(const char *source, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate(context, source, comment, n);
}

} // namespace

QString rateOrIdle(double rate, const UserDefaults &defaults)
{
    return rate > 0 ? TrafficFormat::rate(rate, defaults)
                    : text(QT_TRANSLATE_NOOP("AppListView", "Idle"));
}

QString groupActivity(double rate, qsizetype processes, const UserDefaults &defaults)
{
    const QString rateText = rateOrIdle(rate, defaults);
    if (processes <= 0)
        return rateText;
    // English has a word for one; other languages' forms come with their translations.
    return rateText + u" · "_s
        + (processes == 1
               ? text(QT_TRANSLATE_NOOP("AppListView", "%n process"), nullptr, 1)
               : text(QT_TRANSLATE_NOOP("AppListView", "%n processes"), nullptr, int(processes)));
}

DownloadsLine downloadsFor(bool filterActive, const QStringList &apps)
{
    if (!filterActive)
        return {text(QT_TRANSLATE_NOOP("AppListView",
                                       "Which app a download is for is known only "
                                       "with filtering on.")),
                false};
    if (apps.isEmpty())
        return {text(QT_TRANSLATE_NOOP("AppListView",
                                       "No downloads for other apps seen since "
                                       "filtering started.")),
                false};
    if (apps.size() <= namedApps)
        return {QCoreApplication::translate("AppListView", "For %1",
                                            "System downloads made on behalf of these apps; a "
                                            "comma-separated list of app names follows")
                    .arg(apps.join(u", "_s)),
                true};
    return {text(QT_TRANSLATE_NOOP("AppListView", "For %1 and %2 more"))
                .arg(apps.first(namedApps).join(u", "_s))
                .arg(apps.size() - namedApps),
            true};
}

QString trafficTip(quint64 local, quint64 tunnel)
{
    QStringList lines;
    if (local != 0)
        lines.append(text(QT_TRANSLATE_NOOP("AppListView", "Local network: %1, not counted"))
                         .arg(TrafficFormat::bytes(local)));
    if (tunnel != 0)
        lines.append(text(QT_TRANSLATE_NOOP("AppListView", "Through a VPN: %1"))
                         .arg(TrafficFormat::bytes(tunnel)));
    return lines.join(u'\n');
}

std::optional<GroupNote> groupNote(bool carrier, const std::optional<QString> &steam,
                                   const std::optional<QString> &routes)
{
    if (carrier)
        return GroupNote{text(QT_TRANSLATE_NOOP("AppListView", "Carries other apps’ traffic")),
                         text(QT_TRANSLATE_NOOP("AppListView",
                                                "A proxy or VPN forwards what other apps send. "
                                                "Those bytes count for the apps; they aren’t "
                                                "counted again here.")),
                         false};
    if (steam)
        return GroupNote{*steam, *steam, true};
    if (routes)
        return GroupNote{*routes, *routes, true};
    return std::nullopt;
}

QString systemDownloadsLine()
{
    return text(QT_TRANSLATE_NOOP("AppListView",
                                  "Downloads the system makes for apps and for "
                                  "itself"));
}

} // namespace zoradur::AppRowText
