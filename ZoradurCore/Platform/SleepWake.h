#pragma once

#include <QObject>

namespace zoradur {

// Tells when the machine is about to sleep and when it has woken up. Where the system does
// not tell, nothing is ever emitted.
class SleepWake : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void willSleep();
    void didWake();
};

} // namespace zoradur
