#include "LinuxProcessSignals.h"

#include <QString>

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace zoradur {

namespace {

// Called through syscall(): Debian 12's C library declares pidfd_send_signal without C
// linkage for C++.
int pidfdOpen(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfdSendSignal(int descriptor, int signal)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0));
}

Error systemError(int error)
{
    return Error{qt_error_string(error)};
}

class PidfdHandle final : public ProcessHandle
{
public:
    explicit PidfdHandle(int descriptor)
        : m_descriptor(descriptor)
    { }
    ~PidfdHandle() override { ::close(m_descriptor); }
    PidfdHandle(const PidfdHandle &) = delete;
    PidfdHandle &operator=(const PidfdHandle &) = delete;

    Result<void> send(ProcessSignal signal) override
    {
        const int number = signal == ProcessSignal::kill ? SIGKILL : SIGTERM;
        if (pidfdSendSignal(m_descriptor, number) != 0)
            return systemError(errno);
        return Result<void>::success();
    }

private:
    int m_descriptor;
};

} // namespace

Result<std::unique_ptr<ProcessHandle>> LinuxProcessSignals::open(qint32 pid)
{
    if (pid <= 0)
        return systemError(ESRCH);
    const int descriptor = pidfdOpen(pid);
    if (descriptor < 0)
        return systemError(errno);
    return std::unique_ptr<ProcessHandle>(std::make_unique<PidfdHandle>(descriptor));
}

} // namespace zoradur
