// The launch completion, opened links and documents, reopening and notification answers.

#include "AppServices.h"

#include "Profiles/ProfileFileInbox.h"

#include "AgentConnectStore.h"
#include "AppIconChoice.h"
#include "AppUpdates.h"
#include "CommandLineToolRow.h"
#include "DeepLinks.h"
#include "Profiles/SharedProfile.h"
#include "ShellDefaults.h"
#include "WorkspaceNavigation.h"

#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace zoradur {

std::optional<QString> AppServices::Installation::prefixOf(const QString &executable)
{
    // The install's own layout below its prefix, as configured (relative folders).
    const QString binFolder = u'/' + QStringLiteral(ZORADUR_RELATIVE_BINDIR);
    const QString entry = u'/' + QStringLiteral(ZORADUR_RELATIVE_DATADIR)
        + u"/applications/co.orvel.zoradur.desktop"_s;
    const QString folder = QFileInfo(executable).absolutePath();
    if (!folder.endsWith(binFolder))
        return std::nullopt;
    const QString prefix = folder.chopped(binFolder.size());
    if (!QFileInfo(prefix + entry).isFile())
        return std::nullopt;
    return prefix.isEmpty() ? u"/"_s : prefix;
}

bool AppServices::Installation::runsInstalled() const
{
    return std::any_of(installRoots.cbegin(), installRoots.cend(), [this](const QString &root) {
        return !root.isEmpty() && executable.startsWith(root + u'/');
    });
}

QString AppServices::Installation::skillsFolder() const
{
    QStringList candidates;
    if (const std::optional<QString> prefix = prefixOf(executable))
        candidates.append(*prefix + u'/' + QStringLiteral(ZORADUR_RELATIVE_DATADIR)
                          + u"/zoradur/skills"_s);
    if (!executable.isEmpty())
        candidates.append(QFileInfo(executable).absolutePath() + u"/skills"_s);
    for (const QString &folder : std::as_const(candidates)) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

std::span<const AppServices::Step> AppServices::launchSteps()
{
    static const Step steps[] = {
        {"setRegularPolicy", &AppServices::setRegularPolicy},
        {"activateApplication", &AppServices::activateApplication},
        {"applyDockPresence", &AppServices::applyDockPresence},
        {"applyAppIcon", &AppServices::applyAppIcon},
        {"startOrganisationMode", &AppServices::startOrganisationMode},
        {"startUpdates", &AppServices::startUpdates},
        {"registerLoginItem", &AppServices::registerLoginItem},
        {"refreshCommandLineLink", &AppServices::refreshCommandLineLink},
        {"refreshAgentConnections", &AppServices::refreshAgentConnections},
    };
    return steps;
}

void AppServices::finishLaunching()
{
    if (m_launched || !m_started)
        return;
    m_launched = true;
    // Answers reach the app before any surface shows, so a click that launched it is routed.
    connect(m_notifier.get(), &Notifier::responded, this, &AppServices::routeNotification,
            Qt::UniqueConnection);
    runSteps(launchSteps());
}

// Linux desktops list a running app's windows on their own; there is no policy to set, no
// activation to force and no Dock icon to keep (the rule is DockPresence's, for settings).
void AppServices::setRegularPolicy() { }
void AppServices::activateApplication() { }
void AppServices::applyDockPresence() { }

void AppServices::applyAppIcon()
{
    m_appIcon->apply();
    m_appIcon->observe();
}

// Organisation-managed mode.
void AppServices::startOrganisationMode() { }

void AppServices::startUpdates()
{
    m_updates->start();
}

void AppServices::registerLoginItem()
{
    UserDefaults &defaults = *m_userDefaults;
    if (ShellDefaults::flag(defaults, ShellDefaults::loginItemDefaulted))
        return;
    // Only an installed app registers itself; a build folder or a download does not, and a
    // later launch of the installed app still may.
    const QString systemRoot = m_installation.installRoots.value(0);
    if (systemRoot.isEmpty() || !m_installation.executable.startsWith(systemRoot + u'/'))
        return;
    defaults.set(ShellDefaults::loginItemDefaulted, true);
    // Once only, even when it fails or the person removes it later.
    if (m_loginItems->status() == LoginItems::Status::notRegistered) {
        if (const Result<void> registered = m_loginItems->registerApp(); !registered)
            qCInfo(lcShell).noquote() << "No login item:" << registered.message();
    }
}

// The command-line link: an app that runs installed (under one of its install roots) and
// carries its own copy of the tool links the command once by itself, and repairs a link whose
// tool is gone, but only where that needs no password.
void AppServices::refreshCommandLineLink()
{
    const std::optional<QString> appCopy = m_commandLineLink->appCopy();
    if (!m_installation.runsInstalled() || !appCopy)
        return;
    const bool linkedBefore = ShellDefaults::flag(*m_userDefaults, ShellDefaults::cliAutoLinked);
    CommandLineTool::autoLink(m_commandLineLink->environment(), *appCopy, linkedBefore, this,
                              [this](bool linked) {
                                  if (linked && m_userDefaults)
                                      m_userDefaults->set(ShellDefaults::cliAutoLinked, true);
                              });
}

// The connected agents' skills are brought up to the ones this version ships, after the
// command-line link so that a first install's tool is in place.
void AppServices::refreshAgentConnections()
{
    if (m_agentConnect)
        m_agentConnect->updateConnectedAgents();
}

void AppServices::openUrls(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const OpenedItem item = classifyOpened(argument);
        if (const auto *link = std::get_if<OpenedDeepLink>(&item)) {
            handleDeepLink(*link);
        } else if (const auto *document = std::get_if<OpenedProfileDocument>(&item)) {
            // Read or not, the file waits in the inbox until Settings has shown it.
            m_profileInbox->open(document->path);
        }
    }
}

void AppServices::handleDeepLink(const OpenedDeepLink &link)
{
    WorkspaceNavigation &navigation = *m_navigation;
    const DeepLinkRoute route = deepLinkRoute(link.url);
    if (std::holds_alternative<OpenDashboardRoute>(route)) {
        navigation.openDashboard();
    } else if (std::holds_alternative<UnknownLinkRoute>(route)) {
        qCInfo(lcShell).noquote() << "Link not understood:" << link.text;
        m_notifier->post(unknownLinkNotice(link));
        navigation.openDashboard();
    } else if (std::holds_alternative<AttributionRoute>(route)) {
        // Product measurement records the attribution.
        navigation.openDashboard();
    } else if (const auto *share = std::get_if<ShareRoute>(&route)) {
        navigation.setShare(share->kind);
        navigation.openDashboard();
    } else if (std::holds_alternative<SpeedTestRoute>(route)) {
        navigation.setSelection(u"Speed"_s);
        navigation.openDashboard();
        // Any web page can open this link, as often as it likes: the test starts by itself
        // only on a network known not to be metered. Otherwise the Speed page waits for the
        // person's click.
        const std::optional<bool> metered =
            m_speedTests.isMetered ? m_speedTests.isMetered() : std::nullopt;
        if (metered == false && m_speedTests.startAfterRunning)
            m_speedTests.startAfterRunning();
    } else if (const auto *section = std::get_if<SectionRoute>(&route)) {
        navigation.setSelection(section->section);
        navigation.openDashboard();
    }
}

void AppServices::reopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        m_navigation->openDashboard();
}

void AppServices::routeNotification(const NotificationResponse &response)
{
    routeNotificationResponse(response, m_notificationHandlers, *m_navigation);
}

} // namespace zoradur
