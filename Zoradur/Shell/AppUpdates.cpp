#include "AppUpdates.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool isSecureFeed(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == "https"_L1 && !url.host().isEmpty();
}

bool isSigningKey(const QString &publicKey)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKey.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return !publicKey.isEmpty() && decoded && decoded.decoded.size() == 32;
}

} // namespace

AppUpdates::AppUpdates(SoftwareUpdater &updater, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_organisationPolicy([] { return std::optional<bool>(); })
{ }

void AppUpdates::setDeferOnMetered(std::function<bool()> deferOnMetered)
{
    m_deferOnMetered = std::move(deferOnMetered);
}

void AppUpdates::setOrganisationPolicy(std::function<std::optional<bool>()> policy)
{
    m_organisationPolicy = std::move(policy);
}

void AppUpdates::start()
{
    if (m_created)
        return;
    // Without a secure feed and its signing key there is no updater, and nothing says so.
    const SoftwareUpdater::PackageSettings settings = m_updater.packageSettings();
    if (!isSecureFeed(settings.feedAddress) || !isSigningKey(settings.publicKey))
        return;
    if (!m_updater.create(*this))
        return;
    m_created = true;
    applyAutomaticUpdates(m_organisationPolicy().value_or(m_updater.automaticDownloads()));
    m_updater.start();
    m_available = true;
    Q_EMIT availableChanged();
}

void AppUpdates::applyAutomaticUpdates(bool userChoice)
{
    if (!m_created)
        return;
    const std::optional<bool> policy = m_organisationPolicy();
    m_updater.setAutomaticChecks(policy != false);
    m_updater.setAutomaticDownloads(policy.value_or(userChoice));
}

void AppUpdates::checkForUpdates()
{
    if (m_created && m_updater.canCheckForUpdates())
        m_updater.checkForUpdates();
}

void AppUpdates::setPending(const std::optional<QString> &version)
{
    if (m_pendingVersion != version) {
        m_pendingVersion = version;
        Q_EMIT pendingVersionChanged();
        Q_EMIT badgeChanged();
    }
    if (!version) {
        setReadyToInstall(false);
        m_installNow = {};
    }
}

void AppUpdates::setReady(const QString &version, std::function<void()> installNow)
{
    if (m_pendingVersion != version) {
        m_pendingVersion = version;
        Q_EMIT pendingVersionChanged();
    }
    m_installNow = std::move(installNow);
    setReadyToInstall(true);
    Q_EMIT badgeChanged();
}

void AppUpdates::setReadyToInstall(bool ready)
{
    if (m_readyToInstall == ready)
        return;
    m_readyToInstall = ready;
    Q_EMIT readyToInstallChanged();
    Q_EMIT badgeChanged();
}

void AppUpdates::badgeClicked()
{
    if (m_installNow)
        m_installNow();
    else
        checkForUpdates();
}

QString AppUpdates::badgeText() const
{
    if (!m_pendingVersion)
        return {};
    if (m_readyToInstall)
        return tr("Restart to update");
    return tr("Update to %1").arg(*m_pendingVersion);
}

QString AppUpdates::badgeTip() const
{
    if (!m_pendingVersion)
        return {};
    if (m_readyToInstall)
        return tr("Zoradur %1 is downloaded. Restart to finish updating.").arg(*m_pendingVersion);
    return tr("Zoradur %1 is available.").arg(*m_pendingVersion);
}

Result<void> AppUpdates::mayCheck(CheckKind kind)
{
    if (kind != CheckKind::scheduled)
        return {};
    if (m_deferOnMetered && m_deferOnMetered())
        return Result<void>::failure(tr("Waiting for an unmetered network to check for updates."));
    return {};
}

void AppUpdates::foundUpdate(const QString &displayVersion)
{
    QMetaObject::invokeMethod(
        this,
        [this, displayVersion] {
            if (m_pendingVersion != displayVersion) {
                m_pendingVersion = displayVersion;
                Q_EMIT pendingVersionChanged();
                Q_EMIT badgeChanged();
            }
        },
        Qt::QueuedConnection);
}

void AppUpdates::foundNoUpdate()
{
    QMetaObject::invokeMethod(
        this, [this] { setPending(std::nullopt); }, Qt::QueuedConnection);
}

bool AppUpdates::willInstallAtQuit(const QString &displayVersion, std::function<void()> installNow)
{
    QMetaObject::invokeMethod(
        this,
        [this, displayVersion, installNow = std::move(installNow)] {
            setReady(displayVersion, installNow);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace zoradur
