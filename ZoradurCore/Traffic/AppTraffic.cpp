#include "AppTraffic.h"

#include "FilterModel/AgentIdentity.h"
#include "FilterModel/ProfileRuleIdentity.h"
#include "Platform/AppBundles.h"
#include "Models/Saturating.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

quint64 AppTraffic::totalBytes() const
{
    return saturatingAdd(received, sent);
}

quint64 AppTraffic::internetBytes() const
{
    return saturatingSub(totalBytes(), local);
}

QString AppTraffic::agentKey(const AgentIdentification &agents) const
{
    const std::optional<QString> path = executablePath ? executablePath : bundlePath;
    const std::optional<AgentIdentity> identity = agents.identify(path, name, std::nullopt);
    if (identity && !identity->app)
        return u"agent:"_s + identity->id;
    return id;
}

std::optional<QString> AppTraffic::ownerKey(const AppBundles &bundles) const
{
    const std::optional<QString> path = owningApplicationPath(bundles);
    if (!path)
        return std::nullopt;
    // The chosen owner decides; a bundle without an identifier does not fall back to
    // another candidate, which could name a different application.
    const std::optional<QString> bundleID = bundles.bundleIdentifier(*path);
    if (!bundleID)
        return std::nullopt;
    return u"owner:"_s + *bundleID;
}

std::optional<QString> AppTraffic::owningApplicationPath(const AppBundles &bundles) const
{
    if (ownerPath)
        return ownerPath;
    if (bundlePath) {
        if (std::optional<QString> app = ProfileRuleIdentity::enclosingAppPath(*bundlePath))
            return app;
    }
    const std::optional<QString> &executable = executablePath ? executablePath : bundlePath;
    if (!executable)
        return std::nullopt;
    return bundles.ownerApplicationPath(*executable);
}

AppTraffic AppTraffic::restricted(const QSet<qint32> &to) const
{
    QList<qint32> chosen;
    for (const qint32 pid : processIDs) {
        if (to.contains(pid))
            chosen.append(pid);
    }
    if (chosen.size() == processIDs.size())
        return *this;

    const double share = static_cast<double>(chosen.size())
        / static_cast<double>(processIDs.isEmpty() ? 1 : processIDs.size());
    AppTraffic row = *this;
    row.processIDs = chosen;
    row.rates.clear();
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        if (chosen.contains(it.key()))
            row.rates.insert(it.key(), it.value());
    }
    if (rates.isEmpty()) {
        row.downloadRate = downloadRate * share;
        row.uploadRate = uploadRate * share;
    } else {
        row.downloadRate = 0.0;
        row.uploadRate = 0.0;
        for (const ProcessRate &rate : std::as_const(row.rates)) {
            row.downloadRate += rate.down;
            row.uploadRate += rate.up;
        }
    }
    row.received = saturatingU64(static_cast<double>(received) * share);
    row.sent = saturatingU64(static_cast<double>(sent) * share);
    row.local = saturatingU64(static_cast<double>(local) * share);
    row.tunnel = saturatingU64(static_cast<double>(tunnel) * share);
    return row;
}

} // namespace zoradur
