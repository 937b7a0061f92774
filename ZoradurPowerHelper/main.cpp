// The power helper: runs as root, started by systemd when the app connects to its socket, and
// keeps the computer awake with its lid closed while the app asks it to. Started with
// arguments it prints its usage or runs a dry run of one hold instead.

#include "PowerHelperDaemon.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zoradur-power-helper"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return zoradur::PowerHelperDaemon::run(arguments);
}
