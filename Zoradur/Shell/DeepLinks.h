#pragma once

#include "WorkspaceNavigation.h"

#include "Platform/Notifier.h"

#include <QString>
#include <QUrl>

#include <variant>

namespace zoradur {

// What the app was asked to open: a shared-profile document, a link of its own scheme, or
// something it ignores.
struct OpenedProfileDocument
{
    QString path;
    bool operator==(const OpenedProfileDocument &) const = default;
};
struct OpenedDeepLink
{
    QUrl url;
    // As it was given, to name a link that is not understood (an invalid URL has no text).
    QString text;
    bool operator==(const OpenedDeepLink &) const = default;
};
struct IgnoredOpen
{
    bool operator==(const IgnoredOpen &) const = default;
};
using OpenedItem = std::variant<OpenedProfileDocument, OpenedDeepLink, IgnoredOpen>;

// Reads one argument the app was started or asked with: an absolute file path or file URL of a
// ".zoradurprofile" document (the extension in any case), or a "zoradur:" link (the scheme
// exactly so). The text is read as given, so a scheme's case is seen before URL parsing
// normalises it.
[[nodiscard]] OpenedItem classifyOpened(const QString &argument);

// What a link of the app's scheme asks for. Every route ends by opening the dashboard.
struct OpenDashboardRoute
{
    bool operator==(const OpenDashboardRoute &) const = default;
};
struct AttributionRoute
{
    QString source;
    QString campaign;
    bool operator==(const AttributionRoute &) const = default;
};
struct ShareRoute
{
    ShareCardKind kind = ShareCardKind::speed;
    bool operator==(const ShareRoute &) const = default;
};
struct SpeedTestRoute
{
    bool operator==(const SpeedTestRoute &) const = default;
};
struct SectionRoute
{
    QString section;
    bool operator==(const SectionRoute &) const = default;
};
// A link that is no URL, or whose route the app does not know: the dashboard opens, and the
// person is told the link was not understood rather than left wondering.
struct UnknownLinkRoute
{
    bool operator==(const UnknownLinkRoute &) const = default;
};
using DeepLinkRoute = std::variant<OpenDashboardRoute, AttributionRoute, ShareRoute, SpeedTestRoute,
                                   SectionRoute, UnknownLinkRoute>;

// The route of one link: its host and path parts, lower-cased, read as a small route
// language; unknown share kinds and pages fall back as the link table says.
[[nodiscard]] DeepLinkRoute deepLinkRoute(const QUrl &url);

// What the person is told when a link of the app's scheme is not understood, naming it.
[[nodiscard]] NotificationRequest unknownLinkNotice(const OpenedDeepLink &link);

// The sections a link can open, in the order they are matched.
extern const QStringList deepLinkSections;

} // namespace zoradur
