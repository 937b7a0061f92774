#include "LinuxNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(notifierLog, "zoradur.platform")

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;

// Notifications the person never answers are forgotten past this many.
constexpr qsizetype keptNotifications = 256;

} // namespace

LinuxNotifier::LinuxNotifier(QDBusConnection bus, QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        qCInfo(notifierLog) << "no session bus: notifications are not shown";
        return;
    }
    m_listening = m_bus.connect(service, path, interface, u"ActionInvoked"_s, this,
                                SLOT(actionInvoked(uint, QString)))
        && m_bus.connect(service, path, interface, u"NotificationClosed"_s, this,
                         SLOT(notificationClosed(uint, uint)));
}

void LinuxNotifier::setCategories(const QList<NotificationCategory> &categories)
{
    m_categories.clear();
    for (const NotificationCategory &category : categories)
        m_categories.insert(category.identifier, category);
}

void LinuxNotifier::post(const NotificationRequest &request)
{
    if (!m_bus.isConnected())
        return;
    // A click on the body comes back as the "default" action.
    QStringList actions{NotificationResponse::defaultAction, QString()};
    for (const NotificationAction &action : m_categories.value(request.categoryIdentifier).actions)
        actions << action.identifier << action.title;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    call << QCoreApplication::applicationName() << uint(0) << u"zoradur"_s << request.title
         << request.body << actions << QVariantMap() << -1;
    const quint64 number = ++m_posted;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, number](QDBusPendingCallWatcher *finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    qCInfo(notifierLog).noquote()
                        << "a notification was not shown:" << reply.error().message();
                else if (m_withdrawnUpTo.value(request.identifier) >= number)
                    close(reply.value());
                else
                    remember(reply.value(), request);
                finished->deleteLater();
            });
}

void LinuxNotifier::withdraw(const QString &identifier)
{
    m_withdrawnUpTo.insert(identifier, m_posted);
    const QList<uint> shown = m_order;
    for (const uint id : shown) {
        if (m_shown.value(id).identifier == identifier) {
            close(id);
            notificationClosed(id, 0);
        }
    }
}

void LinuxNotifier::close(uint id)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, u"CloseNotification"_s);
    call << id;
    m_bus.asyncCall(call);
}

void LinuxNotifier::remember(uint id, const NotificationRequest &request)
{
    m_shown.insert(id, request);
    m_order.append(id);
    while (m_order.size() > keptNotifications)
        m_shown.remove(m_order.takeFirst());
}

void LinuxNotifier::actionInvoked(uint id, const QString &actionKey)
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.constEnd())
        return;
    Q_EMIT responded(NotificationResponse{actionKey, *found});
}

void LinuxNotifier::notificationClosed(uint id, uint)
{
    m_shown.remove(id);
    m_order.removeOne(id);
}

} // namespace zoradur
