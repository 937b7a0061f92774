#pragma once

#include "AppTraffic.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class AppDisplayNames;

// App rows folded into one line per owning application (its helpers, renderers and
// updaters), one line for all system download services, and the rows that fold into
// nothing, each with a summary row that stands for the whole group.
struct AppTrafficGroup
{
    static constexpr QStringView systemDownloadsID = u"system:downloads";

    QString id; // "system:downloads", "owner:" and an application path, or a row's id
    QList<AppTraffic> members; // in input order
    AppTraffic summary;

    // "owner:" and the bundle identifier of an owner group's application: the key of
    // owner-wide rules. None for other groups or when the identifier cannot be read.
    std::optional<QString> ownerRuleKey(const AppBundles &bundles) const;

    // Groups the rows; with groupHelpers false every row stays a group of its own. The order
    // of the groups is that in which their first member appears.
    [[nodiscard]] static QList<AppTrafficGroup>
    make(const QList<AppTraffic> &rows, bool groupHelpers, const AgentIdentification &agents,
         const AppBundles &bundles, AppDisplayNames &displayNames);
};

} // namespace zoradur
