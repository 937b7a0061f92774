#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// One resolver address as the power helper accepts it: a plain IPv4 dotted quad or IPv6
// address, nothing that a tool could read as an option, a host name or a port.
namespace DNSAddress {
[[nodiscard]] bool valid(const QString &address);
}

// What the app asks the power helper to set as a network service's DNS servers. The helper
// checks it again on its own side before it writes anything.
struct DNSHelperRequest
{
    QString service;
    // In order of preference; empty clears the manual servers.
    QStringList servers;
    // The servers the caller last read; when present the helper writes only while the service
    // still has these (as a set). Empty expects no manual servers.
    std::optional<QStringList> expectedServers;

    bool operator==(const DNSHelperRequest &) const = default;

    // The write's arguments: "-setdnsservers", the service and its servers ("Empty" for none),
    // or none when the request must not be carried out. `services` are the services the
    // system lists now.
    [[nodiscard]] std::optional<QStringList> arguments(const QStringList &services) const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"service", self.service);
        visit(u"servers", self.servers);
        visit(u"expectedServers", self.expectedServers);
    }
};

// The helper's answer to a DNS write, an address renewal or a service-order change.
struct DNSHelperReply
{
    bool ok = false;
    QString message;
    // True: refused before anything changed. False: the write was tried and failed. Absent:
    // not a DNS write.
    std::optional<bool> rejectedBeforeWrite;

    bool operator==(const DNSHelperReply &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"ok", self.ok);
        visit(u"message", self.message);
        visit(u"rejectedBeforeWrite", self.rejectedBeforeWrite);
    }
};

// A DNS write that changed nothing: refused by the helper before writing, or no helper to ask.
struct DNSWriteRejected
{
    QString message;
};

namespace DNSHelperWire {

[[nodiscard]] Result<QByteArray> encode(const DNSHelperRequest &request);
[[nodiscard]] Result<QByteArray> encode(const DNSHelperReply &reply);
[[nodiscard]] Result<DNSHelperRequest> decodeRequest(const QByteArray &bytes);
[[nodiscard]] Result<DNSHelperReply> decodeReply(const QByteArray &bytes);

} // namespace DNSHelperWire

// Checks shared by the DNS and service-order writes: a name the system lists for a network
// service, safe to pass on as one argument.
namespace NetworkServiceName {
// Not empty, at most 128 characters as a person counts them, no leading "-", no control or
// format character.
[[nodiscard]] bool acceptable(const QString &name);
} // namespace NetworkServiceName

} // namespace zoradur
