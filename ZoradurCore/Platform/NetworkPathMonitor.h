#pragma once

#include <QObject>
#include <QString>

namespace zoradur {

// The system's view of the path to the network.
struct NetworkPath
{
    // The first of these kinds of link that the path uses, in this order.
    enum class Kind {
        wifi,
        ethernet,
        cellular,
        network, // any other link, or one the system does not name
    };

    // The path can carry traffic beyond the local link.
    bool satisfied = false;
    // The system marks the path as costly (a metered connection).
    bool expensive = false;
    Kind kind = Kind::network;

    // "Wi-Fi", "Ethernet", "Cellular" or "Network", translated.
    QString kindText() const;

    bool operator==(const NetworkPath &) const = default;
};

// Watches the path to the network and reports it each time it changes.
class NetworkPathMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts watching. The current path is reported soon after (never from within this
    // call), then every change. Where the system reports no path, nothing is reported.
    virtual void start() = 0;

Q_SIGNALS:
    void pathChanged(const zoradur::NetworkPath &path);
};

} // namespace zoradur
