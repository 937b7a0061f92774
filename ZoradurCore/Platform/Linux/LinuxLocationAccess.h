#pragma once

#include "Platform/LocationAccess.h"

namespace zoradur {

// Linux names Wi-Fi networks and scans for them without asking where the machine is, so the
// access the diagnostics wait for is always granted and there is nothing to ask or to change.
class LinuxLocationAccess final : public LocationAccess
{
    Q_OBJECT

public:
    using LocationAccess::LocationAccess;

    Status status() const override { return Status::authorizedAlways; }
    void requestWhenInUse() override { }
    void openSettings() override { }
};

} // namespace zoradur
