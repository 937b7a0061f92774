#pragma once

#include "Diagnostics/CommandResult.h"
#include "Models/Date.h"
#include "Models/Result.h"
#include "SocketDestination.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zoradur {

class Clock;

// The one-shot runners of the expert tools: each starts one system tool through the command
// runner and turns its output into records. They keep nothing between calls.
namespace ExpertTools {

inline constexpr auto lsofPath = u"/usr/sbin/lsof";
inline constexpr double socketsTimeout = 8;
inline constexpr auto digPath = u"/usr/bin/dig";
inline constexpr double reverseLookupTimeout = 3;

using SocketsDone = std::function<void(Result<QList<SocketDestination>> sockets)>;

// Full-length command names, numeric addresses and ports, the TCP and UDP sockets of every
// process, as fields: pid, command, protocol, descriptor, name and TCP state.
[[nodiscard]] QStringList socketArguments();

// Every TCP and UDP socket of every process the user may look at, dated when the tool ended.
// `done` runs on the calling thread, not at all once `context` is gone.
void sockets(const Clock &clock, QObject *context, SocketsDone done);

// The tool's answer: status 0 and 1 (nothing listed) are answers, anything else (a tool that
// did not start or ran out of time too) fails with the tool's own words.
[[nodiscard]] Result<QList<SocketDestination>> socketInventory(const CommandResult &result,
                                                              Date date);

// One field output of the inventory tool: a line per field, the field's letter first. Rows
// are keyed by their id (a later listing of a socket wins) and sorted by it.
[[nodiscard]] QList<SocketDestination> parseSockets(const QString &output, Date date);

// The host to look up in an endpoint text or an address with or without a port; empty when
// there is none a tool may be given ("*:5353", a name with blanks).
[[nodiscard]] QString lookupHost(const QString &endpoint);

// The reverse name of the endpoint's remote address as a text for the user. Never fails: a
// tool that could not start gives its launch error. `done` runs on the calling thread, not at
// all once `context` is gone.
void reverseLookup(const QString &endpoint, QObject *context,
                   std::function<void(QString text)> done);

// The text for the lookup tool's answer.
[[nodiscard]] QString reverseLookupText(const CommandResult &result);

} // namespace ExpertTools

} // namespace zoradur
