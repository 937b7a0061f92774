#pragma once

#include <QObject>

namespace zoradur {

// Tells when the Wi-Fi link changes: the radio switched on or off, a network joined or left,
// another access point taken. Where the system does not tell, nothing is emitted.
class WiFiEvents : public QObject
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
