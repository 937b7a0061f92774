#include "Platform/Linux/LinuxNotifier.h"

#include "PrivateBus.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

// The desktop's notification service on a private bus: it numbers what it is shown and
// remembers the buttons it was asked to draw.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList actions;
    QString summary;
    uint shown = 0;
    QList<uint> closed;

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &title, const QString &,
                const QStringList &buttons, const QVariantMap &, int)
    {
        summary = title;
        actions = buttons;
        return ++shown + 40;
    }
    void CloseNotification(uint id) { closed.append(id); }
};

namespace {

// Lets queued bus traffic arrive for a moment.
void settle()
{
    const QDeadlineTimer deadline(200);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDBusMessage actionInvoked(uint id, const QString &action)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                   u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    signal << id << action;
    return signal;
}

// The notification service on a private bus, and a notifier on another connection to it.
class LinuxNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        service = bus.connect();
        ASSERT_TRUE(service.registerObject(u"/org/freedesktop/Notifications"_s, &server,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.Notifications"_s));
        notifier = std::make_unique<LinuxNotifier>(bus.connect());
    }

    PrivateBus bus;
    QDBusConnection service{QString()};
    NotificationServer server;
    std::unique_ptr<LinuxNotifier> notifier;
};

TEST_F(LinuxNotifierTest, ShowsTheCategorysButtonsAndHearsOnlyTheNotificationService)
{
    QDBusConnection impostor = bus.connect();
    ASSERT_TRUE(notifier->isListening());
    QList<NotificationResponse> responses;
    QObject::connect(notifier.get(), &Notifier::responded,
                     [&](const NotificationResponse &response) { responses.append(response); });

    notifier->setCategories({{u"datapack"_s, {{u"datapack.hold"_s, u"Hold big uploads"_s, false}}}});
    const NotificationRequest request{u"pack-alert"_s,
                                      u"Data pack"_s,
                                      u"80% used"_s,
                                      u"datapack"_s,
                                      {{u"dataPack"_s, u"pack-1"_s}}};
    notifier->post(request);
    ASSERT_TRUE(waitUntil([&] { return server.shown == 1; }));
    EXPECT_EQ(server.summary, u"Data pack"_s);
    EXPECT_EQ(server.actions,
              (QStringList{u"default"_s, QString(), u"datapack.hold"_s, u"Hold big uploads"_s}));
    // The id comes back in the reply; let the notifier take it.
    settle();

    // Another process on the bus cannot answer for the service.
    impostor.send(actionInvoked(41, u"default"_s));
    service.send(actionInvoked(41, u"datapack.hold"_s));
    ASSERT_TRUE(waitUntil([&] { return !responses.isEmpty(); }));
    settle();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses.first().actionIdentifier, u"datapack.hold"_s);
    EXPECT_EQ(responses.first().request, request);
}

TEST_F(LinuxNotifierTest, WithdrawsWhatItPostedUnderAnIdentifierAlsoBeforeItIsShown)
{
    const NotificationRequest blocked{u"kill-switch"_s, u"Blocked"_s, {}, {}, {}};
    notifier->post(blocked);
    notifier->post(NotificationRequest{u"other"_s, u"Other"_s, {}, {}, {}});
    ASSERT_TRUE(waitUntil([&] { return server.shown == 2; }));
    settle();
    notifier->withdraw(u"kill-switch"_s);
    ASSERT_TRUE(waitUntil([&] { return !server.closed.isEmpty(); }));
    settle();
    EXPECT_EQ(server.closed, QList<uint>{41});

    // Withdrawn while the service had not yet said which id it gave.
    notifier->post(blocked);
    notifier->withdraw(u"kill-switch"_s);
    ASSERT_TRUE(waitUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed, (QList<uint>{41, 43}));
    // A post after the withdrawal stays.
    notifier->post(blocked);
    ASSERT_TRUE(waitUntil([&] { return server.shown == 4; }));
    settle();
    EXPECT_EQ(server.closed.size(), 2);
}

} // namespace
} // namespace zoradur::test

#include "LinuxNotifierTest.moc"
