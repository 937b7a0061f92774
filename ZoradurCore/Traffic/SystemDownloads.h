#pragma once

#include "FilterModel/LinuxBuild.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

struct AppTraffic;
struct DelegatedFlows;

// The system daemons that download on behalf of apps or of the system itself, which mean
// nothing to the person under their process names: those of macOS, kept for records imported
// from a Mac, and the package and update services of Linux distributions and desktops.
namespace SystemDownloads {

struct Service
{
    QString process; // the process name it is shown and listed under
    QString identifier; // bundle identifier; empty for the services of Linux
    QString detail; // one-line explanation, translated
    // The executables of the service's Linux processes, the helpers that do its downloading
    // among them.
    LinuxBuild linuxBuild;

    bool operator==(const Service &) const = default;
};

// The fixed table, in order; built once, with its details translated at that moment.
const QList<Service> &services();

// The service an app row stands for: a bare process row matches by process name or Linux
// executable, a bundle row by its name or its bundle identifier.
[[nodiscard]] std::optional<Service> service(const AppTraffic &row);

// For each service's process name, the apps that handed it connections, newest first,
// each once.
[[nodiscard]] QMap<QString, QStringList> requesters(const QList<DelegatedFlows> &flows);

} // namespace SystemDownloads

} // namespace zoradur
