#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

class Clock;
class RelayLidHelper;
class RelaySessions;

// The relayed "lid|hold|…" and "lid|release|…" of a command-line process: a hold is granted
// only with the lid-closed setting on and the power helper installed and approved, and the
// answer says what the helper holds afterwards; a release always answers that it was handled.
namespace RelayLidHold {

using Reply = std::function<void(std::optional<QByteArray> answer)>;

// No answer for a text that is no lid command, or while keep-awake is not available.
void answer(const QString &text, RelaySessions *sessions, RelayLidHelper *helper,
            const Clock &clock, QObject *context, Reply done);

} // namespace RelayLidHold

} // namespace zoradur
