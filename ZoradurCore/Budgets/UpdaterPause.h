#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class AppDisplayNames;

// Installed apps whose updater runs inside the app itself: the filter cannot hold such an
// updater without holding the whole app, so the updater pause lists them apart.
namespace UpdaterPause {

struct InProcessApp
{
    QString name;
    QString path;
    QString updater; // "Sparkle" or "Squirrel"

    bool operator==(const InProcessApp &) const = default;
};

// The app bundles in the folders and one level below them, those with an updater of their
// own, sorted by name as a file manager sorts. Reads the disk: run it off the main thread.
[[nodiscard]] QList<InProcessApp> inProcessApps(const QStringList &folders, AppDisplayNames &names);
// The one bundle's updater, when it carries one that runs inside it.
[[nodiscard]] std::optional<InProcessApp> bundleUpdaters(const QString &bundle,
                                                         AppDisplayNames &names);

} // namespace UpdaterPause

} // namespace zoradur
