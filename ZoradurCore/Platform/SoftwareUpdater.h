#pragma once

#include "Models/Result.h"

#include <QString>

#include <functional>

namespace zoradur {

// Answers the updater's questions and hears what it found. The app's update checker
// implements it.
class SoftwareUpdaterDelegate
{
public:
    enum class CheckKind { scheduled, userInitiated, updateInformation };

    virtual ~SoftwareUpdaterDelegate() = default;

    // A refusal holds the check back with the reason.
    virtual Result<void> mayCheck(CheckKind kind) = 0;
    virtual void foundUpdate(const QString &displayVersion) = 0;
    virtual void foundNoUpdate() = 0;
    // The update is downloaded and installs at quit, or at once through `installNow`; true
    // when the app reminds the person itself.
    virtual bool willInstallAtQuit(const QString &displayVersion,
                                   std::function<void()> installNow) = 0;
    // Whether the updater shows its own window for a scheduled update.
    virtual bool showsScheduledUpdate(bool inImmediateFocus) = 0;
};

// The updater that keeps the app current: it checks a signed feed, downloads, verifies the
// signature before anything is written or run, installs, and brings its own window. It works
// only when the app's package names a secure feed and its public signing key.
class SoftwareUpdater
{
public:
    // What the app's package says about updates.
    struct PackageSettings
    {
        QString feedAddress;
        // Base64 of the 32-byte public key that signs updates.
        QString publicKey;
    };

    virtual ~SoftwareUpdater() = default;

    virtual PackageSettings packageSettings() const = 0;
    // Creates the updater, not yet started, answering to the delegate; false where this
    // system has none.
    virtual bool create(SoftwareUpdaterDelegate &delegate) = 0;
    virtual void start() = 0;
    virtual bool automaticChecks() const = 0;
    virtual void setAutomaticChecks(bool on) = 0;
    virtual bool automaticDownloads() const = 0;
    virtual void setAutomaticDownloads(bool on) = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A check the person asked for, with the updater's own window.
    virtual void checkForUpdates() = 0;
};

} // namespace zoradur
