#include "Platform/Linux/UnixSignals.h"
#include "Relay/AppInstance.h"
#include "Shell/AppScenes.h"
#include "Shell/AppServices.h"
#include "Shell/SingleInstance.h"
#include "Shell/StatusItems.h"
#include "Shell/UiEngine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZoradurPlugin)
Q_IMPORT_QML_PLUGIN(Zoradur_KitPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the app counts as installed: the prefix this copy was installed under (unless that is
// the user's own), then the user's.
zoradur::AppServices::Installation installation()
{
    const QString executable = QCoreApplication::applicationFilePath();
    const QString user = QDir::homePath() + u"/.local"_s;
    QString system = zoradur::AppServices::Installation::prefixOf(executable).value_or(QString());
    if (QDir::cleanPath(system) == QDir::cleanPath(user))
        system.clear();
    return {executable, {system, user}};
}

// Links and documents as the running app reads them: files as absolute paths.
QStringList openedArguments(const QStringList &positional)
{
    QStringList arguments;
    for (const QString &argument : positional) {
        const QFileInfo file(argument);
        arguments.append(file.exists() ? file.absoluteFilePath() : argument);
    }
    return arguments;
}

// Builds every surface over the services, starts them as a first appearance would, and stops
// them again; true when every view was made without an error. The launch completion is left
// out: it may register a login item, which a trial run must not leave on the desktop.
bool smokeRun(zoradur::AppServices &services)
{
    zoradur::AppScenes scenes(services);
    const bool loaded = scenes.load();
    for (const QString &error : scenes.errors())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    if (loaded) {
        scenes.dashboard()->show();
        scenes.approvals()->show();
        QCoreApplication::processEvents();
    }
    const bool started = services.isConfigured();
    services.stop();
    return loaded && started;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display the app still starts (the smoke run, --version): it draws offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")
        && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Widgets only for the tray icons and their menus; every window is Qt Quick.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Zoradur"_s);
    QCoreApplication::setOrganizationDomain(u"orvel.co"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));
    QGuiApplication::setDesktopFileName(u"co.orvel.zoradur"_s);
    // The app lives in the menu bar: closing its last window does not quit it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Zoradur network monitor and per-app firewall"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(
            u"smoke"_s, u"Start every service, load every window offscreen, stop them and exit."_s);
    parser.addOption(smoke);
    parser.addPositionalArgument(u"links"_s, u"zoradur: links and .zoradurprofile documents."_s,
                                 u"[links...]"_s);
    parser.process(app);

    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(u"zoradur.*.info=true"_s);

    const zoradur::Paths paths = zoradur::Paths::fromEnvironment();
    const QStringList opened = openedArguments(parser.positionalArguments());

    // A second launch hands its links to the running app and ends.
    std::unique_ptr<zoradur::SingleInstance> instance;
    if (!parser.isSet(smoke)) {
        instance = std::make_unique<zoradur::SingleInstance>(
                zoradur::AppInstance::socketPath(paths.root()));
        if (instance->forward(opened))
            return 0;
    }

    zoradur::AppServices services({
            .paths = paths,
            .clock = nullptr,
            .appIconSource = nullptr,
            .notifier = nullptr,
            .loginItems = nullptr,
            .updater = nullptr,
            .installation = installation(),
            .snapshot = qEnvironmentVariableIsSet("ZORADUR_SNAPSHOT"),
            .home = QDir::homePath(),
    });
    if (const zoradur::Result<void> started = services.start(); !started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.message()));
        return 1;
    }

    if (parser.isSet(smoke))
        return smokeRun(services) ? 0 : 1;

    services.setAlert([](const QString &message, const QString &detail) {
        QMessageBox alert(QMessageBox::Warning, message, message);
        alert.setInformativeText(detail);
        alert.exec();
    });
    services.setUsageExportDialog([](const QString &suggested) {
        return QFileDialog::getSaveFileName(
            nullptr, QCoreApplication::translate("UsageExport", "Export usage"), suggested,
            QCoreApplication::translate("UsageExport", "Comma-separated text (*.csv)"));
    });
    const QString profileFilter = QCoreApplication::translate("ProfileFiles", "Zoradur profile (*.zoradurprofile)");
    services.setProfileFileDialogs({
        .open =
            [profileFilter] {
                return QFileDialog::getOpenFileName(
                    nullptr, QCoreApplication::translate("ProfileFiles", "Import a profile"), {},
                    profileFilter);
            },
        .save =
            [profileFilter](const QString &suggestedName) {
                return QFileDialog::getSaveFileName(
                    nullptr, QCoreApplication::translate("ProfileFiles", "Export a profile"),
                    QDir::home().filePath(suggestedName), profileFilter);
            },
    });
    services.finishLaunching();

    zoradur::AppScenes scenes(services);
    if (!scenes.load()) {
        for (const QString &error : scenes.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        services.stop();
        return 1;
    }
    zoradur::StatusItems statusItems(services, scenes);
    statusItems.show();

    if (const zoradur::Result<void> listening = instance->listen(); !listening)
        std::fprintf(stderr, "%s\n", qPrintable(listening.message()));
    QObject::connect(instance.get(), &zoradur::SingleInstance::received, &services,
                     [&services, &scenes](const QStringList &arguments) {
                         if (arguments.isEmpty())
                             services.reopen(scenes.hasVisibleWindow());
                         else
                             services.openUrls(arguments);
                     });

    // The dashboard is the first window, as at every launch; the links come after.
    scenes.dashboard()->show();
    services.openUrls(opened);

    zoradur::UnixSignals unixSignals;
    QObject::connect(&unixSignals, &zoradur::UnixSignals::interrupted, &app,
                     [] { QCoreApplication::quit(); });
    const int status = app.exec();
    services.stop();
    return status;
}
