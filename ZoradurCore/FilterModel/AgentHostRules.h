#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// What the system knows about the destinations AI coding agents reach: developer
// infrastructure they routinely use, services where data can be dropped off or exposed, each
// agent's own vendor, and the hosts named in an agent's command line. The filter's agent
// guard and the app's agent log share these tables.
namespace AgentHostRules {

// More bytes than this sent to one destination count as a large upload.
inline constexpr quint64 largeUpload = 10'000'000;

struct ShareService
{
    QString host;
    QString category;

    bool operator==(const ShareService &) const = default;
};

struct OwnService
{
    QString agent; // an agent identity's id
    QStringList domains;

    bool operator==(const OwnService &) const = default;
};

const QStringList &wellKnown();
// Tried in order; the first row that matches names the category.
const QList<ShareService> &shareServices();
const QList<OwnService> &ownServices();

// Exact names only: a subdomain of a registry is not the registry.
[[nodiscard]] bool isWellKnown(const QString &host);
// "paste site", "file share", "tunnel" or "request catcher" for the host or a subdomain.
[[nodiscard]] std::optional<QString> share(const QString &host);
// The agent key is compared exactly; the host may be a subdomain of a listed domain.
[[nodiscard]] bool ownService(const QString &host, const QString &agent);
// The distinct host names of the URLs in a command line, in order of discovery. Addresses,
// bracketed IPv6 literals and single-label names are not host names here.
[[nodiscard]] QStringList hosts(const QStringList &arguments);

} // namespace AgentHostRules

} // namespace zoradur
