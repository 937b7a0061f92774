#pragma once

#include "Platform/SoftwareUpdater.h"

namespace zoradur {

// Linux packages are updated by the system's package manager, so the app has no updater of
// its own: no feed is configured and none is created.
class UnavailableSoftwareUpdater final : public SoftwareUpdater
{
public:
    PackageSettings packageSettings() const override { return {}; }
    bool create(SoftwareUpdaterDelegate &) override { return false; }
    void start() override { }
    bool automaticChecks() const override { return false; }
    void setAutomaticChecks(bool) override { }
    bool automaticDownloads() const override { return false; }
    void setAutomaticDownloads(bool) override { }
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override { }
};

} // namespace zoradur
