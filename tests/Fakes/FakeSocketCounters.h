#pragma once

#include "FilterModel/SocketCounters.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur::test {

// Counters the test fills: a read answers with the sockets and gone sockets as they stand,
// whole unless told otherwise (in a run of its own, one look further each time), or with the
// scripted failure, and is counted.
class FakeSocketCounters final : public SocketCounters
{
public:
    QList<SocketTraffic> sockets;
    QList<SocketTrafficChanges::Gone> gone;
    bool whole = true;
    std::optional<QString> failure;
    int reads = 0;
    SocketTrafficMark lastAskedSince;

    QString unavailableReason() const override { return failure.value_or(QString()); }
    Result<SocketTrafficChanges> read(SocketTrafficMark since) override
    {
        ++reads;
        lastAskedSince = since;
        if (failure)
            return Error{*failure};
        SocketTrafficChanges changes;
        changes.mark = SocketTrafficMark{7, quint64(reads)};
        changes.whole = whole;
        changes.sockets = sockets;
        changes.gone = gone;
        return changes;
    }
};

} // namespace zoradur::test
