#pragma once

#include "Platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>

namespace zoradur {

// Desktop notifications over the session bus (org.freedesktop.Notifications). The bus
// carries no user info, so each posted request is kept here under the id the service gave
// it until the notification closes. Answers are taken only from the bus name that owns the
// notification service: Qt matches the signals' sender against that name's owner.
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

private Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    void remember(uint id, const NotificationRequest &request);
    void close(uint id);

    QDBusConnection m_bus;
    QHash<QString, NotificationCategory> m_categories;
    QHash<uint, NotificationRequest> m_shown;
    // Ids in the order they were shown, to forget the oldest when too many stay open.
    QList<uint> m_order;
    bool m_listening = false;
    // Posts are numbered; a withdrawal takes back every post up to the number it notes for
    // its identifier, also those whose id the service has not given yet.
    quint64 m_posted = 0;
    QHash<QString, quint64> m_withdrawnUpTo;
};

} // namespace zoradur
