#include "FakeProcessSignals.h"

#include "FakeProcessTable.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

namespace {

const QString noSuchProcess = u"No such process"_s;

class FakeHandle final : public ProcessHandle
{
public:
    FakeHandle(FakeProcessSignals &owner, const FakeProcessTable &table, ProcessRecord held)
        : m_owner(owner)
        , m_table(table)
        , m_held(std::move(held))
    { }

    Result<void> send(ProcessSignal signal) override
    {
        const auto current = m_table.records.constFind(m_held.pid);
        if (current == m_table.records.cend()
            || current->startMicroseconds != m_held.startMicroseconds)
            return Result<void>::failure(noSuchProcess);
        m_owner.deliveries.append({m_held.pid, m_held.startMicroseconds, signal});
        return Result<void>::success();
    }

private:
    FakeProcessSignals &m_owner;
    const FakeProcessTable &m_table;
    ProcessRecord m_held;
};

} // namespace

FakeProcessSignals::FakeProcessSignals(const FakeProcessTable &table)
    : m_table(table)
{ }

Result<std::unique_ptr<ProcessHandle>> FakeProcessSignals::open(qint32 pid)
{
    if (const auto failure = openFailures.constFind(pid); failure != openFailures.cend())
        return Error{*failure};
    const auto record = m_table.records.constFind(pid);
    if (pid <= 0 || record == m_table.records.cend())
        return Error{noSuchProcess};
    ++opened;
    std::unique_ptr<ProcessHandle> handle = std::make_unique<FakeHandle>(*this, m_table, *record);
    if (afterOpen)
        afterOpen();
    return handle;
}

} // namespace zoradur::test
