#pragma once

#include "LinuxBuild.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The desktop sync clients that pausing cloud sync on a metered network holds back, and the
// test that tells whether a flow's app is one of them.
namespace CloudSyncClients {

struct Client
{
    QString id;
    QString name;
    QStringList identifierPrefixes; // plain text prefixes of the client's bundle identifiers
    QStringList processes; // process names on macOS, matched exactly
    LinuxBuild linuxBuild;

    bool operator==(const Client &) const = default;
};

const QList<Client> &clients();

QString reason();

// The first client in table order that the app key belongs to. A "process:" key is matched by
// its process name alone and ignores `process`; any other key by its identifier prefix or, when
// given, by `process`. A process name is looked for among the macOS process names and the Linux
// executables alike. Matching is case-sensitive.
[[nodiscard]] std::optional<Client> client(const QString &key,
                                           const std::optional<QString> &process);

} // namespace CloudSyncClients

} // namespace zoradur
