#pragma once

#include "Platform/ForkWatcher.h"

namespace zoradur {

// Linux tells an unprivileged process of other processes' forks and execs only through the
// proc connector, which needs CAP_NET_ADMIN, so the app watches nothing: the agent process
// tree finds children at its refreshes instead.
class UnavailableForkWatcher final : public ForkWatcher
{
public:
    void start(Event) override { }
    void watch(const QList<qint32> &) override { }
};

} // namespace zoradur
