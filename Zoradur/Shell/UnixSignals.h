#pragma once

#include <QObject>

class QSocketNotifier;

namespace zoradur {

// Turns SIGINT and SIGTERM into a Qt signal on the main thread, so an interrupted run stops
// its services in order instead of dying with writes still queued.
class UnixSignals : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignals(QObject *parent = nullptr);
    ~UnixSignals() override;

Q_SIGNALS:
    void interrupted(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zoradur
