#pragma once

#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QStringList>

#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zoradur::test {

// The login manager's inhibitors: each is the write end of a pipe whose read end the test
// keeps, so the test sees the inhibitor end when every copy of the descriptor is closed.
class FakeLoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLoginManager() override
    {
        for (const int fd : std::as_const(readEnds))
            ::close(fd);
    }

    // True once nobody holds the inhibitor any more.
    // Never waits: an inhibitor still held reads as not ended.
    bool ended(qsizetype index)
    {
        pollfd ready{readEnds.at(index), POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0)
            return false;
        char byte = 0;
        return ::read(readEnds.at(index), &byte, 1) == 0;
    }

    std::mutex mutex;
    QList<QStringList> calls;
    QList<int> readEnds;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        QDBusUnixFileDescriptor descriptor(fds[1]);
        ::close(fds[1]);
        std::lock_guard lock(mutex);
        calls.append({what, who, why, mode});
        readEnds.append(fds[0]);
        return descriptor;
    }
};

} // namespace zoradur::test
