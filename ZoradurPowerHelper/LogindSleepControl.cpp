#include "LogindSleepControl.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace zoradur {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
// A logind that does not answer in this time counts as unreachable: the helper's thread must
// keep serving the failsafes.
constexpr int callTimeoutMs = 5000;

} // namespace

LogindSleepControl::LogindSleepControl(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

LogindSleepControl::~LogindSleepControl()
{
    setSleepDisabled(false);
}

std::optional<bool> LogindSleepControl::sleepDisabled() const
{
    if (m_inhibitor >= 0)
        return true;
    if (!m_bus.isConnected() || !m_bus.interface() || !m_bus.interface()->isServiceRegistered(service))
        return std::nullopt;
    return false;
}

bool LogindSleepControl::setSleepDisabled(bool on)
{
    if (!on) {
        if (m_inhibitor >= 0)
            ::close(m_inhibitor);
        m_inhibitor = -1;
        return true;
    }
    if (m_inhibitor >= 0)
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QString::fromLatin1(what) << QStringLiteral("Zoradur")
         << QStringLiteral("Keeping the computer awake with its lid closed") << QStringLiteral("block");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    const auto descriptor = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!descriptor.isValid())
        return false;
    // The reply's descriptor closes with it; ours stays open for as long as the hold lasts.
    m_inhibitor = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    return m_inhibitor >= 0;
}

LidKeeper::System LogindSleepControl::system(const QString &sysfs)
{
    return {[this] { return sleepDisabled(); }, [this](bool on) { return setSleepDisabled(on); },
            [sysfs] { return PowerState::current(sysfs); }};
}

} // namespace zoradur
