#pragma once

#include "Diagnostics/ConnectionChecks.h"

#include <QObject>
#include <QTimer>

namespace zoradur::test {

// Answers each check as the test scripted it, a moment later on the event loop, and counts
// the checks asked for.
class FakeConnectionChecks final : public ConnectionChecks
{
public:
    void webReachable(QObject *context, std::function<void(bool)> done) override
    {
        ++webChecks;
        QTimer::singleShot(0, context, [this, done = std::move(done)] { done(reachable); });
    }
    void httpsTimings(int count, double timeout, QObject *context,
                      std::function<void(PingResult)> done) override
    {
        httpsCounts.append(count);
        Q_UNUSED(timeout);
        QTimer::singleShot(0, context, [this, done = std::move(done)] { done(https); });
    }
    void directTimings(const QString &interfaceName, const QStringList &targets, int rounds,
                       QObject *context, std::function<void(PingResult)> done) override
    {
        directInterfaces.append(interfaceName);
        Q_UNUSED(targets);
        Q_UNUSED(rounds);
        QTimer::singleShot(0, context, [this, done = std::move(done)] { done(direct); });
    }
    void captivePortal(bool regional, double timeout, QObject *context,
                       std::function<void(std::optional<bool>)> done) override
    {
        ++portalChecks;
        Q_UNUSED(regional);
        Q_UNUSED(timeout);
        QTimer::singleShot(0, context, [this, done = std::move(done)] { done(portal); });
    }

    bool reachable = true;
    PingResult https;
    PingResult direct;
    std::optional<bool> portal = false;
    int webChecks = 0;
    QList<int> httpsCounts;
    QStringList directInterfaces;
    int portalChecks = 0;
};

} // namespace zoradur::test
