#pragma once

#include "FilterModel/FilterPolicy.h"
#include "Models/Date.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoradur {

// Tells the open-flow sweep when judging the open flows again is worth it: when the kill
// switch starts to block, the profile or the network-restricted keys change, the filter
// configuration changes, or a timed part of the policy (a temporary rule) ends.
struct OpenFlowSweepTrigger
{
    std::optional<QVariantMap> configuration;
    Date lastSweep = Date::fromSecondsSince1970(-1e12);
    bool killSwitchBlocked = false;
    QString previousProfile;
    QSet<QString> previousRestrictions;

    [[nodiscard]] bool due(const QVariantMap &newConfiguration, const FilterPolicy &policy,
                           const std::function<bool(const QString &)> &tunnelUp, Date now);
};

} // namespace zoradur
