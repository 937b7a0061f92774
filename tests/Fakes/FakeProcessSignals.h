#pragma once

#include "Platform/ProcessSignals.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace zoradur::test {

class FakeProcessTable;

// Holds the processes of a fake process table. A hold names the process instance (pid and
// start) that ran at the time it was taken: once the table no longer lists that instance,
// signals fail as they would for an ended process. Records every signal delivered.
class FakeProcessSignals final : public ProcessSignals
{
public:
    explicit FakeProcessSignals(const FakeProcessTable &table);

    Result<std::unique_ptr<ProcessHandle>> open(qint32 pid) override;

    struct Delivery
    {
        qint32 pid = 0;
        quint64 startMicroseconds = 0;
        ProcessSignal signal = ProcessSignal::terminate;
        bool operator==(const Delivery &) const = default;
    };

    // Runs right after a hold is taken, so a test can change the table in between.
    std::function<void()> afterOpen;
    // A failure to give instead of opening, by pid.
    QHash<qint32, QString> openFailures;
    QList<Delivery> deliveries;
    int opened = 0;

private:
    const FakeProcessTable &m_table;
};

} // namespace zoradur::test
