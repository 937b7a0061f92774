#pragma once

#include "Models/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The command relay between the command-line tool and the running app of the same user: the
// tool drops a request file into the relay folder, the app (watching the folder) hands its
// text to the relayed command handler and writes the handler's answer beside it, and the tool
// polls for that answer. The request file is the message; no other channel announces it.
// Both ends live here; the listening end is RelayListener.
namespace AppRelay {

// The largest request the app reads, inclusive.
inline constexpr qint64 requestLimit = 65'536;
inline constexpr std::chrono::milliseconds pollInterval{25};
// Relay files older than this are left behind by a tool that gave up or a request that was
// ignored, and go with the next request's sweep.
inline constexpr double staleAge = 60.0;

// The 21 verbs that travel through the relay, exact and case-sensitive.
[[nodiscard]] const QStringList &relayVerbs();
// The text before the first "|", or the whole text.
[[nodiscard]] QStringView verbOf(QStringView text);
[[nodiscard]] bool relays(QStringView text);

// The relay folder inside the app's data folder.
[[nodiscard]] QString folder(const QString &dataFolder);
// "req-<ID>.txt" and "<ID>.json", the ID upper case.
[[nodiscard]] QString requestFileName(const QUuid &id);
[[nodiscard]] QString answerFileName(const QUuid &id);
// The ID of a request file's name; none for any other name, a lower-case ID included.
[[nodiscard]] std::optional<QUuid> requestID(QStringView fileName);

// Whether the app of this data folder runs (AppInstance).
[[nodiscard]] bool isAppRunning(const QString &dataFolder);

using Answer = std::function<void(std::optional<QByteArray> answer)>;

struct SendOptions
{
    // Replaces the check of the running app (tests).
    std::function<bool()> appRunning;
    // Asked at every poll: the wait ends, without an answer, once it says yes.
    std::function<bool()> cancelled;
};

// The sending end. Gives the answer's bytes, or none when the verb is not relayed, the app
// does not run, the folder is not safe to use or the request could not be written, or no
// answer came within the time-out. `done` runs once, later, on the calling thread, unless
// the context goes first.
void send(const QString &dataFolder, const QString &text, std::chrono::milliseconds timeout,
          QObject *context, Answer done, SendOptions options = {});

} // namespace AppRelay

} // namespace zoradur
