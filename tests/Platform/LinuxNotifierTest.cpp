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

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &title, const QString &,
                const QStringList &buttons, const QVariantMap &, int)
    {
        summary = title;
        actions = buttons;
        return ++shown + 40;
    }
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

TEST(LinuxNotifier, ShowsTheCategorysButtonsAndHearsOnlyTheNotificationService)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection service = bus.connect();
    NotificationServer server;
    ASSERT_TRUE(service.registerObject(u"/org/freedesktop/Notifications"_s, &server,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(u"org.freedesktop.Notifications"_s));
    QDBusConnection impostor = bus.connect();

    LinuxNotifier notifier(bus.connect());
    ASSERT_TRUE(notifier.isListening());
    QList<NotificationResponse> responses;
    QObject::connect(&notifier, &Notifier::responded,
                     [&](const NotificationResponse &response) { responses.append(response); });

    notifier.setCategories({{u"datapack"_s, {{u"datapack.hold"_s, u"Hold big uploads"_s, false}}}});
    const NotificationRequest request{u"pack-alert"_s,
                                      u"Data pack"_s,
                                      u"80% used"_s,
                                      u"datapack"_s,
                                      {{u"dataPack"_s, u"pack-1"_s}}};
    notifier.post(request);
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

} // namespace
} // namespace zoradur::test

#include "LinuxNotifierTest.moc"
