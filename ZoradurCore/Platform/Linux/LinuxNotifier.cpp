#include "LinuxNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <utility>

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
    if (!m_bodyMarkup) {
        m_waiting.append(request);
        askCapabilities();
        return;
    }
    send(request);
}

QString LinuxNotifier::markupEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'&':
            escaped += u"&amp;"_s;
            break;
        case u'<':
            escaped += u"&lt;"_s;
            break;
        case u'>':
            escaped += u"&gt;"_s;
            break;
        case u'"':
            escaped += u"&quot;"_s;
            break;
        case u'\'':
            escaped += u"&#39;"_s;
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

void LinuxNotifier::askCapabilities()
{
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                const QDBusPendingReply<QStringList> reply = *finished;
                finished->deleteLater();
                m_askingCapabilities = false;
                // Without an answer the waiting posts go out escaped, and the next post asks
                // again.
                if (!reply.isError())
                    m_bodyMarkup = reply.value().contains(u"body-markup"_s);
                for (const NotificationRequest &request : std::exchange(m_waiting, {}))
                    send(request);
            });
}

void LinuxNotifier::send(const NotificationRequest &request)
{
    const QString key = request.identifier;
    if (!key.isEmpty() && m_sending.contains(key)) {
        m_next.insert(key, request);
        return;
    }
    const uint replaced = key.isEmpty() ? 0 : m_idFor.value(key, 0);
    // Markup in a body could restyle it or add a link; escaped text stays legible where
    // markup is not read, so an unknown service gets escaped text too.
    const QString body =
        m_bodyMarkup.value_or(true) ? markupEscaped(request.body) : request.body;
    // A click on the body comes back as the "default" action.
    QStringList actions{NotificationResponse::defaultAction, QString()};
    for (const NotificationAction &action : m_categories.value(request.categoryIdentifier).actions)
        actions << action.identifier << action.title;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    call << QCoreApplication::applicationName() << replaced << u"zoradur"_s << request.title
         << body << actions << QVariantMap() << -1;
    if (!key.isEmpty())
        m_sending.insert(key);
    const quint64 number = ++m_posted;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, replaced, number](QDBusPendingCallWatcher *finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                if (reply.isError()) {
                    qCInfo(notifierLog).noquote()
                        << "a notification was not shown:" << reply.error().message();
                } else if (m_withdrawnUpTo.value(request.identifier) >= number) {
                    close(reply.value());
                    forget(reply.value());
                } else {
                    shown(reply.value(), replaced, request);
                }
                const QString key = request.identifier;
                if (key.isEmpty())
                    return;
                m_sending.remove(key);
                if (m_next.contains(key))
                    send(m_next.take(key));
            });
}

void LinuxNotifier::withdraw(const QString &identifier)
{
    // What has not gone out yet never will; what is on its way is closed once it has an id.
    m_waiting.removeIf(
        [&](const NotificationRequest &request) { return request.identifier == identifier; });
    m_next.remove(identifier);
    m_withdrawnUpTo.insert(identifier, m_posted);
    const QList<uint> shownIds = m_order;
    for (const uint id : shownIds) {
        if (m_shown.value(id).identifier == identifier) {
            close(id);
            forget(id);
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

void LinuxNotifier::shown(uint id, uint replaced, const NotificationRequest &request)
{
    // A service that no longer had the old one shows the request anew under another id.
    if (replaced != 0 && replaced != id)
        forget(replaced);
    m_shown.insert(id, request);
    m_order.removeOne(id);
    m_order.append(id);
    if (!request.identifier.isEmpty())
        m_idFor.insert(request.identifier, id);
    while (m_order.size() > keptNotifications)
        forget(m_order.first());
}

void LinuxNotifier::forget(uint id)
{
    m_shown.remove(id);
    m_order.removeOne(id);
    m_idFor.removeIf([id](const auto &entry) { return entry.value() == id; });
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
    forget(id);
}

} // namespace zoradur
