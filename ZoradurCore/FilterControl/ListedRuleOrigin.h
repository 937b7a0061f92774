#pragma once

#include <QString>
#include <QUuid>

#include <variant>

namespace zoradur {

// Where a rule of the flat rules list comes from. Only the first four kinds are counted when
// they decide a connection.
namespace ListedRuleOrigin {

struct App
{
    QString profile;
    QString appKey;
};
// A time-limited app rule, by its key in the temporary rules ("profile|app key").
struct TimedApp
{
    QString key;
};
struct Destination
{
    QUuid id;
};
struct BlockedHost
{
    QString host;
};
// An app's exception to the all-apps block list.
struct Exception
{
    QString app;
    QString domain;
};
struct AllowedSite
{
    QString site;
};

using Origin = std::variant<App, TimedApp, Destination, BlockedHost, Exception, AllowedSite>;

} // namespace ListedRuleOrigin

} // namespace zoradur
