#include "Shell/AppServices.h"
#include "Shell/UiEngine.h"
#include "Shell/UnixSignals.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZoradurPlugin)
Q_IMPORT_QML_PLUGIN(Zoradur_KitPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds an engine over the services and loads one kit view, as a window would; true when the
// view was made without an error.
bool loadSmokeView(zoradur::AppServices &services)
{
    QQmlEngine engine;
    zoradur::prepareEngine(engine, services);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Zoradur/Shell/SmokeView.qml"_s));
    std::unique_ptr<QObject> view(component.create());
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display the app still starts (the smoke run, --version): it draws offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")
        && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Zoradur"_s);
    QCoreApplication::setOrganizationDomain(u"orvel.co"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Zoradur network monitor and per-app firewall"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(
        u"smoke"_s, u"Start every service, load a view offscreen, stop them again and exit."_s);
    parser.addOption(smoke);
    parser.process(app);

    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(u"zoradur.*.info=true"_s);

    zoradur::AppServices services({zoradur::Paths::fromEnvironment(), nullptr, nullptr});
    if (const zoradur::Result<void> started = services.start(); !started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.message()));
        return 1;
    }

    if (parser.isSet(smoke)) {
        const bool loaded = loadSmokeView(services);
        services.stop();
        return loaded ? 0 : 1;
    }

    zoradur::UnixSignals unixSignals;
    QObject::connect(&unixSignals, &zoradur::UnixSignals::interrupted, &app,
                     [] { QCoreApplication::quit(); });
    const int status = app.exec();
    services.stop();
    return status;
}
