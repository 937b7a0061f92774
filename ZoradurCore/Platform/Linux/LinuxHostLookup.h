#pragma once

#include "Platform/HostLookup.h"

#include <QObject>

#include <memory>

namespace zoradur {

// The system resolver (getaddrinfo, getnameinfo) behind HostLookup. Each call blocks a worker
// for as long as the resolver takes, bounded only by the resolver's own time-outs, so at most
// four run at once and the rest wait their turn. Workers are never joined: a lookup stuck on a
// dead name server cannot hold up the app's quit, and its answer is dropped once the lookup
// object is gone.
class LinuxHostLookup final : public HostLookup
{
public:
    static constexpr int maximumRunning = 4;

    LinuxHostLookup();
    ~LinuxHostLookup() override;

    void forward(const QString &host, QObject *context, ForwardAnswer answer) override;
    void reverse(const QString &address, QObject *context, ReverseAnswer answer) override;

    // The blocking calls themselves, for the workers and the tests.
    [[nodiscard]] static QStringList resolveForward(const QString &host);
    [[nodiscard]] static std::optional<QString> resolveReverse(const QString &address);

private:
    struct Pool;

    void run(std::function<std::function<void()>()> job, QObject *context);

    std::shared_ptr<Pool> m_pool;
};

} // namespace zoradur
