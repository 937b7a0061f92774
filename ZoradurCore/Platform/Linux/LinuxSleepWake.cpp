#include "LinuxSleepWake.h"

#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(platformLog, "zoradur.platform")

} // namespace

LinuxSleepWake::LinuxSleepWake(QDBusConnection bus, QObject *parent)
    : SleepWake(parent)
{
    if (!bus.isConnected()) {
        qCInfo(platformLog) << "no system bus: sleep and wake go unnoticed";
        return;
    }
    m_listening = bus.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                              u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                              SLOT(prepareForSleep(bool)));
}

void LinuxSleepWake::prepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

} // namespace zoradur
