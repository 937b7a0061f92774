#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

struct AppTraffic;
struct DelegatedFlows;

// The system daemons that download on behalf of apps or of the system itself, which mean
// nothing to the person under their process names.
namespace SystemDownloads {

struct Service
{
    QString process;
    QString identifier; // bundle identifier
    QString detail; // one-line explanation, translated

    bool operator==(const Service &) const = default;
};

// The fixed table, in order; built once, with its details translated at that moment.
const QList<Service> &services();

// The service an app row stands for: a bare process row matches by process name, a bundle
// row by its name or its bundle identifier.
[[nodiscard]] std::optional<Service> service(const AppTraffic &row);

// For each service's process name, the apps that handed it connections, newest first,
// each once.
[[nodiscard]] QMap<QString, QStringList> requesters(const QList<DelegatedFlows> &flows);

} // namespace SystemDownloads

} // namespace zoradur
