#pragma once

#include "LinuxBuild.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The agents and daemons that fetch or install other software's updates. The filter blocks
// their flows while updaters are paused on a metered network; the app's updater pause shows
// the same catalogue.
namespace UpdaterHelpers {

struct Helper
{
    QString id;
    // Also the payload of the verdict reason.
    QString name;
    // In the person's language when the app provides one, else English.
    QString detail;
    // False for helpers that only install what an app has already downloaded.
    bool downloads = false;
    QStringList identifiers; // bundle or signing identifiers, matched exactly
    QStringList identifierPrefixes;
    QStringList processes; // process names on macOS, matched exactly
    // Empty for every helper here: none of them has a Linux build, since Linux software is
    // updated through the distribution's package services rather than by updaters of its own.
    LinuxBuild linuxBuild;

    bool operator==(const Helper &) const = default;
};

// Built once, on first use; details are translated by the translator installed at that moment.
const QList<Helper> &helpers();

QString reason();

// The helper a flow belongs to, from its app key and process name, first in catalogue order.
// A "process:" key is matched by its process name alone and ignores `process`. A process name is
// looked for among the macOS process names and the Linux executables alike. Matching is
// case-sensitive.
[[nodiscard]] std::optional<Helper> helper(const std::optional<QString> &app,
                                           const std::optional<QString> &process);

} // namespace UpdaterHelpers

} // namespace zoradur
