#pragma once

#include "Platform/Notifier.h"

namespace zoradur::test {

// Keeps what the app registered, posted and withdrew; answers when the test does.
class FakeNotifier final : public Notifier
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    void setCategories(const QList<NotificationCategory> &all) override
    {
        categories = all;
        ++categoryUpdates;
    }
    void post(const NotificationRequest &request) override { posted.append(request); }
    void withdraw(const QString &identifier) override { withdrawn.append(identifier); }

    void respond(const NotificationResponse &response) { Q_EMIT responded(response); }

    QList<NotificationCategory> categories;
    int categoryUpdates = 0;
    QList<NotificationRequest> posted;
    QList<QString> withdrawn;
};

} // namespace zoradur::test
