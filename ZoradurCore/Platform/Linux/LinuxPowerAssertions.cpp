#include "LinuxPowerAssertions.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(assertionsLog, "zoradur.platform.assertions")

const QString who = u"Zoradur"_s;

QDBusMessage call(const QDBusConnection &bus, const QDBusMessage &message)
{
    if (!bus.isConnected())
        return message.createErrorReply(QDBusError::Disconnected, QString());
    return bus.call(message, QDBus::Block, LinuxPowerAssertions::callTimeout);
}

} // namespace

LinuxPowerAssertions::LinuxPowerAssertions(QDBusConnection system, QDBusConnection session)
    : m_system(std::move(system))
    , m_session(std::move(session))
{ }

std::unique_ptr<SleepAssertion> LinuxPowerAssertions::create(const QString &reason, bool display)
{
    QList<SleepAssertion::Grant> grants;
    // The display first, then the system, as the holds are given back in this order too.
    if (std::optional<SleepAssertion::Grant> desktop = portal(reason, display))
        grants.append(std::move(*desktop));
    else if (display) {
        if (std::optional<SleepAssertion::Grant> screen = screenSaver(reason))
            grants.append(std::move(*screen));
    }
    if (std::optional<SleepAssertion::Grant> login = loginManager(reason))
        grants.append(std::move(*login));
    if (grants.isEmpty())
        return nullptr;
    return std::make_unique<SleepAssertion>(std::move(grants));
}

std::optional<SleepAssertion::Grant> LinuxPowerAssertions::portal(const QString &reason,
                                                                  bool display)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
        u"org.freedesktop.portal.Inhibit"_s, u"Inhibit"_s);
    message << QString() << (suspendFlag | (display ? idleFlag : 0u))
            << QVariantMap{{u"reason"_s, reason}};
    const QDBusMessage reply = call(m_session, message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (handle.isEmpty())
        return std::nullopt;
    QDBusConnection bus = m_session;
    return [bus, handle]() mutable {
        bus.asyncCall(QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s, handle,
                                                     u"org.freedesktop.portal.Request"_s,
                                                     u"Close"_s));
    };
}

std::optional<SleepAssertion::Grant> LinuxPowerAssertions::screenSaver(const QString &reason)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
        u"org.freedesktop.ScreenSaver"_s, u"Inhibit"_s);
    message << who << reason;
    const QDBusMessage reply = call(m_session, message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const uint cookie = reply.arguments().constFirst().toUInt();
    QDBusConnection bus = m_session;
    return [bus, cookie]() mutable {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(
            u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
            u"org.freedesktop.ScreenSaver"_s, u"UnInhibit"_s);
        uninhibit << cookie;
        bus.asyncCall(uninhibit);
    };
}

std::optional<SleepAssertion::Grant> LinuxPowerAssertions::loginManager(const QString &reason)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
        u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
    message << u"idle"_s << who << reason << u"block"_s;
    const QDBusMessage reply = call(m_system, message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(assertionsLog) << "the login manager holds no idle inhibitor:"
                              << reply.errorMessage();
        return std::nullopt;
    }
    const QDBusUnixFileDescriptor descriptor =
        reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid())
        return std::nullopt;
    // The inhibitor lasts as long as a descriptor of it is open: keep our own copy.
    const int fd = ::dup(descriptor.fileDescriptor());
    if (fd < 0)
        return std::nullopt;
    return [fd] { ::close(fd); };
}

} // namespace zoradur
