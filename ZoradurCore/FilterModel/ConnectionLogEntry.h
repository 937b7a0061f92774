#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>

#include <optional>

namespace zoradur {

// One row of the filter's live connection log: every connection of one app to one
// destination, port, transport and direction that got one verdict, counted.
struct ConnectionLogEntry
{
    QString app;
    QString process;
    // The host name when known, else the address.
    QString destination;
    std::optional<QString> port;
    std::optional<QString> transport; // "tcp" or "udp"
    QString direction; // "outgoing" or "incoming"
    QString verdict; // "allow", "block" or "ask"
    QString reason;
    qint64 count = 0;
    Date first;
    Date last;

    // App, destination, port, transport, direction and verdict joined with "|"; rows of two
    // processes of one app share it.
    [[nodiscard]] QString id() const;

    bool operator==(const ConnectionLogEntry &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"app", self.app);
        visit(u"process", self.process);
        visit(u"destination", self.destination);
        visit(u"port", self.port);
        visit(u"transport", self.transport);
        visit(u"direction", self.direction);
        visit(u"verdict", self.verdict);
        visit(u"reason", self.reason);
        visit(u"count", self.count);
        visit(u"first", self.first);
        visit(u"last", self.last);
    }
};

} // namespace zoradur
