#pragma once

#include <QObject>

namespace zoradur {

// Whether the app may know where the machine is, which some systems also require before they
// name Wi-Fi networks or scan for them.
class LocationAccess : public QObject
{
    Q_OBJECT

public:
    // The decision on the app's access, with the numbers systems give them.
    enum class Status {
        notDetermined = 0,
        restricted = 1,
        denied = 2,
        authorizedAlways = 3,
        authorizedWhenInUse = 4,
    };

    using QObject::QObject;

    [[nodiscard]] virtual Status status() const = 0;
    // Asks the person for access while the app is in use; the answer comes as `statusChanged`.
    virtual void requestWhenInUse() = 0;
    // Opens the place in the system's settings where the person changes the decision.
    virtual void openSettings() = 0;

Q_SIGNALS:
    void statusChanged();
};

} // namespace zoradur
