#pragma once

#include "PingResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The web measurements a diagnostic sample borrows from the checks of the path, the sign-in
// page and the journal. Each answers once on the calling thread, and not at all when
// `context` goes first.
class ConnectionChecks
{
public:
    virtual ~ConnectionChecks() = default;

    // Whether either of two well-known web endpoints answers.
    virtual void webReachable(QObject *context, std::function<void(bool)> done) = 0;
    // `count` HTTPS requests one after another: the times of those that succeeded, in ms,
    // and the failed share as the loss.
    virtual void httpsTimings(int count, double timeout, QObject *context,
                              std::function<void(PingResult)> done) = 0;
    // TCP connections to port 443 of each target over the interface, for several rounds:
    // the connect times in ms and the failed share as the loss.
    virtual void directTimings(const QString &interfaceName, const QStringList &targets,
                               int rounds, QObject *context,
                               std::function<void(PingResult)> done) = 0;
    // Whether a sign-in page stands in the way: true, false, or none when the check found no
    // internet at all (or could not be made).
    virtual void captivePortal(bool regional, double timeout, QObject *context,
                               std::function<void(std::optional<bool>)> done) = 0;
};

} // namespace zoradur
