#include "ProcessControl.h"

#include "Platform/ProcessSignals.h"
#include "Platform/ProcessTable.h"
#include "Platform/RunningApplications.h"

#include <QCoreApplication>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr const char *context = "ProcessControl";
constexpr const char *cannotStopText =
    QT_TRANSLATE_NOOP("ProcessControl", "This process cannot be stopped from Zoradur.");
constexpr const char *goneText =
    QT_TRANSLATE_NOOP("ProcessControl", "Process has exited or belongs to another user.");
constexpr const char *identityChangedText =
    QT_TRANSLATE_NOOP("ProcessControl", "Process identity changed. Refresh before trying again.");
constexpr const char *declinedText =
    QT_TRANSLATE_NOOP("ProcessControl", "The application declined to quit.");

Error failure(const char *text)
{
    return Error{QCoreApplication::translate(context, text)};
}

QString startedText(quint64 startMicroseconds)
{
    return QString::number(startMicroseconds / 1'000'000) + u'.'
        + QString::number(startMicroseconds % 1'000'000);
}

} // namespace

ProcessControl::Caller ProcessControl::Caller::current()
{
    return {static_cast<qint32>(::getpid()), static_cast<quint32>(::getuid())};
}

ProcessControl::ProcessControl(const ProcessTable &table, RunningApplications &applications,
                               ProcessSignals &processSignals, Caller caller)
    : m_table(table)
    , m_applications(applications)
    , m_signals(processSignals)
    , m_caller(caller)
{ }

Result<ProcessSelection> ProcessControl::select(qint32 pid) const
{
    if (pid < 2 || pid == m_caller.pid)
        return failure(cannotStopText);
    const std::optional<ProcessRecord> record = m_table.record(pid);
    if (!record || record->uid != m_caller.uid)
        return failure(goneText);
    const QString name = m_table.executablePath(pid).value_or(record->command);
    if (name.isEmpty())
        return failure(goneText);
    return ProcessSelection{pid, name, startedText(record->startMicroseconds)};
}

Result<void> ProcessControl::stop(const ProcessSelection &selection, bool force)
{
    if (selection.pid < 2 || selection.pid == m_caller.pid)
        return failure(cannotStopText);
    // The hold comes before the check: checked afterwards, the process still running as the
    // pid is the held one, so a pid reused in between can never receive the signal.
    Result<std::unique_ptr<ProcessHandle>> handle = m_signals.open(selection.pid);
    const Result<ProcessSelection> current = select(selection.pid);
    if (!current)
        return current.error();
    if (current->started != selection.started || current->name != selection.name)
        return failure(identityChangedText);
    if (!handle)
        return handle.error();

    switch (m_applications.terminate(selection.pid, force)) {
    case RunningApplications::Termination::requested:
        return Result<void>::success();
    case RunningApplications::Termination::declined:
        return failure(declinedText);
    case RunningApplications::Termination::notAnApplication:
        break;
    }
    return (*handle)->send(force ? ProcessSignal::kill : ProcessSignal::terminate);
}

} // namespace zoradur
