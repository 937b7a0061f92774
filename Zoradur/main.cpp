#include "Shell/AppServices.h"
#include "Shell/UnixSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Zoradur"_s);
    QCoreApplication::setOrganizationDomain(u"orvel.co"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Zoradur network monitor and per-app firewall"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(u"smoke"_s,
                                   u"Start every service, then stop them again and exit."_s);
    parser.addOption(smoke);
    parser.process(app);

    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(u"zoradur.*.info=true"_s);

    zoradur::AppServices services({zoradur::Paths::fromEnvironment(), nullptr});
    if (const zoradur::Result<void> started = services.start(); !started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.message()));
        return 1;
    }

    if (parser.isSet(smoke)) {
        services.stop();
        return 0;
    }

    zoradur::UnixSignals unixSignals;
    QObject::connect(&unixSignals, &zoradur::UnixSignals::interrupted, &app,
                     [] { QCoreApplication::quit(); });
    const int status = app.exec();
    services.stop();
    return status;
}
