#include "LinuxSleepWake.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(platformLog, "zoradur.platform")

const QString loginService = u"org.freedesktop.login1"_s;
const QString loginPath = u"/org/freedesktop/login1"_s;
const QString loginManager = u"org.freedesktop.login1.Manager"_s;

} // namespace

LinuxSleepWake::LinuxSleepWake(QDBusConnection bus, QObject *parent)
    : SleepWake(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        qCInfo(platformLog) << "no system bus: sleep and wake go unnoticed";
        return;
    }
    m_listening = m_bus.connect(loginService, loginPath, loginManager, u"PrepareForSleep"_s, this,
                                SLOT(prepareForSleep(bool)));
    if (m_listening)
        takeInhibitor();
}

void LinuxSleepWake::takeInhibitor()
{
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(loginService, loginPath, loginManager, u"Inhibit"_s);
    inhibit << u"sleep"_s << u"Zoradur"_s
            << u"Notes that monitoring pauses before the computer sleeps"_s << u"delay"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = m_generation](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
                if (reply.isError()) {
                    qCInfo(platformLog).noquote()
                        << "sleep is not delayed for the app:" << reply.error().message();
                    return;
                }
                // An answer that arrives after the machine went to sleep would hold up the
                // next sleep without anyone hearing of it first.
                if (generation == m_generation)
                    m_inhibitor = reply.value();
            });
}

void LinuxSleepWake::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        Q_EMIT willSleep();
        // Closing the inhibitor lets the machine sleep.
        ++m_generation;
        m_inhibitor = QDBusUnixFileDescriptor();
        return;
    }
    takeInhibitor();
    Q_EMIT didWake();
}

} // namespace zoradur
