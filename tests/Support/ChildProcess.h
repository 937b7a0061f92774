#pragma once

#include <QtGlobal>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoradur::test {

// A child process running `program 30` (sleep, say) that is killed and reaped at the end of
// the test, whatever happened.
class ChildProcess
{
public:
    explicit ChildProcess(const char *program)
    {
        char *const arguments[] = {const_cast<char *>(program), const_cast<char *>("30"), nullptr};
        if (::posix_spawn(&m_pid, program, nullptr, nullptr, arguments, environ) != 0)
            m_pid = 0;
    }
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    qint32 pid() const { return m_pid; }
    bool isRunning() const { return ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // The signal that ended the child; 0 when it ended otherwise.
    int endingSignal()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return 0;
        m_reaped = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t m_pid = 0;
    bool m_reaped = false;
};

} // namespace zoradur::test
