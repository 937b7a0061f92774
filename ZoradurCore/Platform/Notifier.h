#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zoradur {

// One button of a notification.
struct NotificationAction
{
    QString identifier;
    QString title;
    // Pressing it brings the app forward.
    bool opensApp = false;

    bool operator==(const NotificationAction &) const = default;
};

// The buttons every notification of one kind carries, named by the kind's identifier.
struct NotificationCategory
{
    QString identifier;
    QList<NotificationAction> actions;

    bool operator==(const NotificationCategory &) const = default;
};

struct NotificationRequest
{
    // The subject: a request replaces the notification still shown under the same
    // identifier (a host's newer Protection notice replaces the last one). Empty stands alone.
    QString identifier;
    // Plain text, both; the body may carry outside text (names of hosts, devices, networks and
    // apps), which the platform keeps from being read as markup.
    QString title;
    QString body;
    QString categoryIdentifier;
    // Read back when the person answers; never shown.
    QVariantMap userInfo;

    bool operator==(const NotificationRequest &) const = default;
};

// The person's answer to a posted notification: a click on it or one of its buttons.
struct NotificationResponse
{
    // A click on the notification itself.
    static inline const QString defaultAction = QStringLiteral("default");
    // The notification was dismissed (only categories that ask for it report this).
    static inline const QString dismissAction = QStringLiteral("dismiss");

    QString actionIdentifier;
    NotificationRequest request;

    bool operator==(const NotificationResponse &) const = default;
};

// Posts the app's notifications and reports the person's answers. The app keeps what a
// notification carries itself: the answer arrives with the request as it was posted.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every category the app uses, as one set; a category left out loses its buttons.
    virtual void setCategories(const QList<NotificationCategory> &categories) = 0;
    virtual void post(const NotificationRequest &request) = 0;
    // Takes back what was posted under this request identifier and is still shown, and what
    // is on its way there.
    virtual void withdraw(const QString &identifier) = 0;

Q_SIGNALS:
    void responded(const zoradur::NotificationResponse &response);
};

} // namespace zoradur
