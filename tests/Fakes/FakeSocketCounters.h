#pragma once

#include "FilterModel/SocketCounters.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur::test {

// Counters the test fills: a read answers with the sockets as they stand, or with the
// scripted failure, and is counted.
class FakeSocketCounters final : public SocketCounters
{
public:
    QList<SocketTraffic> sockets;
    std::optional<QString> failure;
    int reads = 0;

    QString unavailableReason() const override { return failure.value_or(QString()); }
    Result<QList<SocketTraffic>> read() override
    {
        ++reads;
        if (failure)
            return Error{*failure};
        return sockets;
    }
};

} // namespace zoradur::test
