#pragma once

#include "Platform/LocationAccess.h"

namespace zoradur::test {

// A location decision the test sets; asking and opening the settings are counted.
class FakeLocationAccess final : public LocationAccess
{
    Q_OBJECT

public:
    using LocationAccess::LocationAccess;

    Status status() const override { return current; }
    void requestWhenInUse() override { ++requests; }
    void openSettings() override { ++settingsOpened; }
    void decide(Status status)
    {
        current = status;
        Q_EMIT statusChanged();
    }

    Status current = Status::authorizedAlways;
    int requests = 0;
    int settingsOpened = 0;
};

} // namespace zoradur::test
