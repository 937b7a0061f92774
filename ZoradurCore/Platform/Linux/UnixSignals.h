#pragma once

#include <QObject>

class QSocketNotifier;

namespace zoradur {

// Turns SIGINT and SIGTERM into a Qt signal on the thread that made it, so that a process
// asked to end (by the person, or by systemd stopping its unit) stops its services in order
// instead of dying with writes queued, tables installed or sockets left behind. The handler
// only writes the signal's number into a socket pair that the event loop reads. One instance
// per process; its end puts the default handling back.
class UnixSignals : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignals(QObject *parent = nullptr);
    ~UnixSignals() override;
    UnixSignals(const UnixSignals &) = delete;
    UnixSignals &operator=(const UnixSignals &) = delete;

Q_SIGNALS:
    void interrupted(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zoradur
