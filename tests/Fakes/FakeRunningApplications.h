#pragma once

#include "Platform/RunningApplications.h"

#include <QHash>
#include <QList>

namespace zoradur::test {

// Applications by process id with the answer each gives; records every request.
class FakeRunningApplications final : public RunningApplications
{
public:
    Termination terminate(qint32 pid, bool force) override;

    struct Request
    {
        qint32 pid = 0;
        bool force = false;
        bool operator==(const Request &) const = default;
    };

    QHash<qint32, Termination> answers;
    QList<Request> requests;
};

} // namespace zoradur::test
