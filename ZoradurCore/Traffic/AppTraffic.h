#pragma once

#include "Models/ProcessRate.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zoradur {

class AgentIdentification;
class AppBundles;

// One row of the live app list: the traffic of every process attributed to one app. The id
// is the running application's bundle identifier, or "process:" and the process name.
// Rows carry no equality: the id is their identity. Every field has a default, so a row
// can be built naming only the fields it sets ({.id = ..., .name = ..., .received = ...}).
struct AppTraffic
{
    QString id {};
    QString name {};
    QList<qint32> processIDs {};
    std::optional<QString> ownerPath {}; // the owning application, for another app's helpers
    std::optional<QString> bundlePath {};
    quint64 received = 0;
    quint64 sent = 0;
    double downloadRate = 0.0; // sum of the rates' down
    double uploadRate = 0.0; // sum of the rates' up
    quint64 local = 0;
    quint64 tunnel = 0;
    QMap<qint32, ProcessRate> rates {};
    std::optional<QString> executablePath {};
    bool carrier = false; // a local proxy that carries other apps' traffic

    quint64 totalBytes() const;
    double totalRate() const { return downloadRate + uploadRate; }
    quint64 internetBytes() const;

    // "agent:" and the agent's id when the row is an AI coding agent itself, else the id:
    // an agent's host application keeps its own key.
    QString agentKey(const AgentIdentification &agents) const;
    // "owner:" and the bundle identifier of the application that owns the row; none when
    // no owner is found or its bundle has no identifier.
    std::optional<QString> ownerKey(const AppBundles &bundles) const;
    // The application that owns the row: the owner path, else the application bundle that
    // holds the bundle path, else the application of an executable named after a bundle
    // identifier.
    std::optional<QString> owningApplicationPath(const AppBundles &bundles) const;

    // The row as if only the given processes counted. Byte counts (and, without per-process
    // rates, the rates) are scaled by the share of processes kept.
    [[nodiscard]] AppTraffic restricted(const QSet<qint32> &to) const;
};

} // namespace zoradur
