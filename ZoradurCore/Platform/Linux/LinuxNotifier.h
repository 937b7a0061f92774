#pragma once

#include "Platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace zoradur {

// Desktop notifications over the session bus (org.freedesktop.Notifications). The bus
// carries no user info, so each posted request is kept here under the id the service gave
// it until the notification closes. Answers are taken only from the bus name that owns the
// notification service: Qt matches the signals' sender against that name's owner.
//
// A request replaces the notification still on screen that carries its identifier, as the
// same subject's newer news (the service's replaces_id). Bodies hold outside text (host,
// device, network and app names); where the service reads markup in bodies, it is escaped.
class LinuxNotifier final : public Notifier
{
    Q_OBJECT

public:
    explicit LinuxNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject *parent = nullptr);

    void setCategories(const QList<NotificationCategory> &categories) override;
    void post(const NotificationRequest &request) override;
    void withdraw(const QString &identifier) override;

    bool isListening() const { return m_listening; }

    // The text with the characters that markup gives meaning to (& < > " ') as entities.
    [[nodiscard]] static QString markupEscaped(const QString &text);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    // Asks the service once whether it reads markup; posts wait for the answer.
    void askCapabilities();
    void send(const NotificationRequest &request);
    void shown(uint id, uint replaced, const NotificationRequest &request);
    void forget(uint id);
    void close(uint id);

    QDBusConnection m_bus;
    QHash<QString, NotificationCategory> m_categories;
    QHash<uint, NotificationRequest> m_shown;
    // Ids in the order they were shown, to forget the oldest when too many stay open.
    QList<uint> m_order;
    // The id on screen for each request identifier.
    QHash<QString, uint> m_idFor;
    // Identifiers whose post awaits its id, and the newest request for each that waits on it:
    // sent before the id is known, it would stand beside the one it should replace.
    QSet<QString> m_sending;
    QHash<QString, NotificationRequest> m_next;
    // Posts are numbered as they go out; a withdrawal takes back every post up to the number
    // it notes for its identifier, also those whose id the service has not given yet.
    quint64 m_posted = 0;
    QHash<QString, quint64> m_withdrawnUpTo;
    // Whether the service reads markup in bodies; unknown until it says.
    std::optional<bool> m_bodyMarkup;
    bool m_askingCapabilities = false;
    QList<NotificationRequest> m_waiting;
    bool m_listening = false;
};

} // namespace zoradur
