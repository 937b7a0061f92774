#pragma once

#include "Platform/SoftwareUpdater.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

// The app's side of the updater: starts it when the package is configured for updates,
// applies the organisation's automatic-update policy, holds scheduled checks back on metered
// networks, and remembers a found or downloaded update so the views can offer it gently.
class AppUpdates : public QObject, private SoftwareUpdaterDelegate
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.updates")
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString pendingVersion READ pendingVersionText NOTIFY pendingVersionChanged)
    Q_PROPERTY(bool hasPendingVersion READ hasPendingVersion NOTIFY pendingVersionChanged)
    Q_PROPERTY(bool readyToInstall READ readyToInstall NOTIFY readyToInstallChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeChanged)
    Q_PROPERTY(QString badgeTip READ badgeTip NOTIFY badgeChanged)

public:
    explicit AppUpdates(SoftwareUpdater &updater, QObject *parent = nullptr);

    bool available() const { return m_available; }
    const std::optional<QString> &pendingVersion() const { return m_pendingVersion; }
    bool readyToInstall() const { return m_readyToInstall; }
    bool canInstallNow() const { return bool(m_installNow); }

    // Asked before every scheduled check; true holds it back.
    void setDeferOnMetered(std::function<bool()> deferOnMetered);
    // The organisation's automatic-update setting: on, off or unset.
    void setOrganisationPolicy(std::function<std::optional<bool>()> policy);

    void start();
    void applyAutomaticUpdates(bool userChoice);
    Q_INVOKABLE void checkForUpdates();
    void setPending(const std::optional<QString> &version);
    void setReady(const QString &version, std::function<void()> installNow);
    // The badge's click: installs a downloaded update, else checks.
    Q_INVOKABLE void badgeClicked();

    QString badgeText() const;
    QString badgeTip() const;

Q_SIGNALS:
    void availableChanged();
    void pendingVersionChanged();
    void readyToInstallChanged();
    void badgeChanged();

private:
    Result<void> mayCheck(CheckKind kind) override;
    void foundUpdate(const QString &displayVersion) override;
    void foundNoUpdate() override;
    bool willInstallAtQuit(const QString &displayVersion,
                           std::function<void()> installNow) override;
    bool showsScheduledUpdate(bool inImmediateFocus) override { return inImmediateFocus; }

    QString pendingVersionText() const { return m_pendingVersion.value_or(QString()); }
    bool hasPendingVersion() const { return m_pendingVersion.has_value(); }
    void setReadyToInstall(bool ready);

    SoftwareUpdater &m_updater;
    bool m_created = false;
    bool m_available = false;
    std::optional<QString> m_pendingVersion;
    bool m_readyToInstall = false;
    std::function<void()> m_installNow;
    std::function<bool()> m_deferOnMetered;
    std::function<std::optional<bool>()> m_organisationPolicy;
};

} // namespace zoradur
