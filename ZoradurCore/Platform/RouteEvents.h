#pragma once

#include <QObject>

namespace zoradur {

// Tells when the routes, addresses or links that carry traffic off the machine change: a VPN
// comes or goes, a cable is plugged in, an address is given. A burst of changes may be told
// once. Where the system does not tell, nothing is emitted.
class RouteEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // From the main thread; starting twice starts nothing more.
    virtual void start() = 0;
    // Changes are being heard.
    [[nodiscard]] virtual bool isListening() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace zoradur
