#pragma once

#include "AppIconSource.h"

namespace zoradur {

// App icons from the desktop's icon theme. Linux has no app bundles: an application is known by
// its desktop-file id ("org.mozilla.firefox"), its path is that desktop file, and the icon of a
// desktop file is its Icon= entry; any other file gets the theme's icon for its MIME type.
class XdgAppIconSource final : public AppIconSource
{
public:
    static constexpr int iconPixels = 64;

    QImage iconForPath(const QString &path) override;
    std::optional<QString> applicationPath(const QString &identifier) override;

    // The Icon= value of a desktop file's [Desktop Entry] group, empty when there is none.
    static QString desktopEntryIcon(const QByteArray &desktopFile);
};

} // namespace zoradur
