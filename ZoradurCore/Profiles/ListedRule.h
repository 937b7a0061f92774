#pragma once

#include "Models/Date.h"
#include "Models/RawValue.h"

#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <variant>

namespace zoradur {

// One entry of the flat list of every rule, from whichever settings table holds it. The
// origin says where the rule lives and is the entry's identity; removing an entry reads
// only its origin.
struct ListedRule
{
    struct Origin
    {
        struct App
        {
            QString profile;
            QString key;
            bool operator==(const App &) const = default;
        };
        struct TimedApp
        {
            QString key; // "profile|app"
            bool operator==(const TimedApp &) const = default;
        };
        struct Destination
        {
            QUuid id;
            bool operator==(const Destination &) const = default;
        };
        struct BlockedHost
        {
            QString host;
            bool operator==(const BlockedHost &) const = default;
        };
        struct Exception
        {
            QString app;
            QString domain;
            bool operator==(const Exception &) const = default;
        };
        struct AllowedSite
        {
            QString site;
            bool operator==(const AllowedSite &) const = default;
        };

        std::variant<App, TimedApp, Destination, BlockedHost, Exception, AllowedSite> place;

        bool operator==(const Origin &) const = default;
    };

    enum class Kind { app, destination, domain };

    Origin origin;
    bool allowed = false;
    std::optional<QString> app = std::nullopt;
    std::optional<QString> host = std::nullopt;
    std::optional<QString> port = std::nullopt; // absent for any port
    std::optional<QString> direction = std::nullopt; // absent for "any"
    std::optional<QString> profile = std::nullopt;
    std::optional<Date> expires = std::nullopt;
    bool untilQuit = false;
    std::optional<QString> transport = std::nullopt;
    bool exact = false;

    Kind kind() const;

    bool operator==(const ListedRule &) const = default;
};

template<>
struct RawValues<ListedRule::Kind>
{
    static constexpr std::array table{std::pair{ListedRule::Kind::app, u"app"},
                                      std::pair{ListedRule::Kind::destination, u"destination"},
                                      std::pair{ListedRule::Kind::domain, u"domain"}};
};

} // namespace zoradur
