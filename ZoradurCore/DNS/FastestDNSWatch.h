#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

namespace FastestDNS {

// Where the machine stands at the end of a check, as the fastest-DNS rules weigh it.
struct Moment
{
    // The network key, when the sample can name its network.
    std::optional<QString> network;
    bool identified = false;
    bool connected = false;
    bool metered = false;
    bool vpn = false;
    bool portal = false;
    bool busy = false;
    bool lowPower = false;

    bool operator==(const Moment &) const = default;
};

} // namespace FastestDNS

// The watch that measures resolvers and switches to the fastest; declared here with what a
// finished check hands it.
class FastestDNSWatch
{
public:
    struct Context
    {
        std::optional<QString> network;
        QString name;
        std::optional<QString> service;
        std::optional<QString> interface;
        std::optional<QString> gateway;
        QStringList resolvers;
        bool lookupWorked = false;
        bool networkUp = false;
        FastestDNS::Moment moment;

        bool operator==(const Context &) const = default;
    };
};

} // namespace zoradur
