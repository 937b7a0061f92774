#pragma once

#include "FilterModel/TemporaryRule.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

namespace zoradur {

class ProcessTable;

// Whether a process with this id exists, also when it belongs to another user.
[[nodiscard]] bool processAlive(qint32 pid);

// Removes the time-limited app rules whose process has exited, so that a rule meant to last
// until its app quits goes with the app. A rule that knows its process's start time goes too
// when the pid now belongs to a process that started at another time. Says whether any went.
bool pruneExitedProcessRules(QMap<QString, TemporaryRule> &rules, const ProcessTable &processes);

} // namespace zoradur
