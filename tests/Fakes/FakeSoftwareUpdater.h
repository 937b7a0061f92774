#pragma once

#include "Platform/SoftwareUpdater.h"

namespace zoradur::test {

// An updater whose package settings the test sets; it records what the app asked of it and
// hands the test its delegate to play the updater's side.
class FakeSoftwareUpdater final : public SoftwareUpdater
{
public:
    PackageSettings settings;
    SoftwareUpdaterDelegate *delegate = nullptr;
    int created = 0;
    bool started = false;
    bool checks = false;
    bool downloads = false;
    bool checkAllowed = true;
    int checksStarted = 0;

    PackageSettings packageSettings() const override { return settings; }
    bool create(SoftwareUpdaterDelegate &updaterDelegate) override
    {
        delegate = &updaterDelegate;
        ++created;
        return true;
    }
    void start() override { started = true; }
    bool automaticChecks() const override { return checks; }
    void setAutomaticChecks(bool on) override { checks = on; }
    bool automaticDownloads() const override { return downloads; }
    void setAutomaticDownloads(bool on) override { downloads = on; }
    bool canCheckForUpdates() const override { return checkAllowed; }
    void checkForUpdates() override { ++checksStarted; }
};

} // namespace zoradur::test
