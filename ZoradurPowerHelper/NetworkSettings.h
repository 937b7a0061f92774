#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The network settings the power helper changes for the app, as the system keeps them. A
// network service is one of the system's saved connections, known by its name.
class NetworkSettings
{
public:
    struct Outcome
    {
        bool ok = false;
        // Why it failed, in the system's words.
        QString message;
    };

    virtual ~NetworkSettings() = default;

    // False when the system has no settings service to ask.
    virtual bool available() const = 0;
    // The services' names; none when they cannot be read.
    virtual std::optional<QStringList> services() = 0;
    // The service's manual DNS servers (empty: none set); none when they cannot be read.
    virtual std::optional<QStringList> dnsServers(const QString &service) = 0;
    // Sets the manual servers of both address families; an empty list clears them, so the
    // network's own servers apply again.
    virtual Outcome setDNS(const QString &service, const QStringList &servers) = 0;
    // The Wi-Fi and wired interfaces the system lists.
    virtual QStringList interfaces() = 0;
    // Brings the interface's connection up again, which asks the network for a new address.
    virtual bool renewAddress(const QString &interface) = 0;
    // The services in the order that decides which one carries the internet; none when
    // unreadable.
    virtual std::optional<QStringList> serviceOrder() = 0;
    virtual Outcome setServiceOrder(const QStringList &order) = 0;
};

// Where no settings service runs: every change is refused before anything is written.
class UnavailableNetworkSettings final : public NetworkSettings
{
public:
    bool available() const override { return false; }
    std::optional<QStringList> services() override { return std::nullopt; }
    std::optional<QStringList> dnsServers(const QString &) override { return std::nullopt; }
    Outcome setDNS(const QString &, const QStringList &) override { return {}; }
    QStringList interfaces() override { return {}; }
    bool renewAddress(const QString &) override { return false; }
    std::optional<QStringList> serviceOrder() override { return std::nullopt; }
    Outcome setServiceOrder(const QStringList &) override { return {}; }
};

} // namespace zoradur
