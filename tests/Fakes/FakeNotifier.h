#pragma once

#include "Platform/Notifier.h"

namespace zoradur::test {

// Keeps what the app registered and posted; answers when the test does.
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

    void respond(const NotificationResponse &response) { Q_EMIT responded(response); }

    QList<NotificationCategory> categories;
    int categoryUpdates = 0;
    QList<NotificationRequest> posted;
};

} // namespace zoradur::test
