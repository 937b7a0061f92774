#pragma once

#include <QString>
#include <QStringList>

namespace zoradur {

// The power helper's command line. Options that move its folders, its socket, the client it
// accepts and its bus exist for tests; they default to the installed system's.
struct PowerHelperOptions
{
    QString stateFolder = QStringLiteral("/var/lib/co.orvel.zoradur.power");
    QString socket = QStringLiteral("/run/co.orvel.zoradur.power/power.socket");
    // Empty: zoradur-app beside the helper.
    QString clientExecutable;
    // Empty: the system bus.
    QString busAddress;
};

namespace PowerHelperDaemon {

[[nodiscard]] QString usage();

// Takes the placement options out of `arguments` into `options`; false when one lacks its value.
bool takeOptions(QStringList &arguments, PowerHelperOptions &options);

// Walks one hold through the real keeper on a throw-away folder, printing what it would do;
// never touches the computer. Returns the exit status.
int dryRun(const QStringList &arguments);

// The whole program after Qt's application object exists: the usage, the dry run or the
// service. Returns the exit status.
int run(const QStringList &arguments);

} // namespace PowerHelperDaemon

} // namespace zoradur
