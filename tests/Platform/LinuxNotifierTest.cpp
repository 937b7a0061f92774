#include "Platform/Linux/LinuxNotifier.h"

#include "PrivateBus.h"

#include <QDBusContext>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

// The desktop's notification service on a private bus: it numbers what it is shown from 41
// on, keeps a replaced notification's number, says which capabilities it has and notes what
// it is asked to close.
class NotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint replaces = 0;
        QString title;
        QString body;
        QStringList actions;
    };

    // None: the service answers the question with an error.
    std::optional<QStringList> capabilities = QStringList{u"body"_s, u"actions"_s};
    QList<Shown> received;
    QList<uint> closed;

public Q_SLOTS:
    QStringList GetCapabilities()
    {
        if (!capabilities)
            sendErrorReply(QDBusError::NotSupported, u"no capabilities here"_s);
        return capabilities.value_or(QStringList());
    }

    uint Notify(const QString &, uint replaces, const QString &, const QString &title,
                const QString &body, const QStringList &buttons, const QVariantMap &, int)
    {
        received.append({replaces, title, body, buttons});
        return replaces != 0 ? replaces : m_next++;
    }
    void CloseNotification(uint id) { closed.append(id); }

private:
    uint m_next = 41;
};

namespace {

// Lets queued bus traffic arrive for a moment.
void settle()
{
    const QDeadlineTimer deadline(200);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDBusMessage serviceSignal(const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, name);
    signal.setArguments(arguments);
    return signal;
}

QDBusMessage actionInvoked(uint id, const QString &action)
{
    return serviceSignal(u"ActionInvoked"_s, {id, action});
}

// A private bus with the notification service on it, and a notifier that records answers.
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
    }

    LinuxNotifier &notifier()
    {
        if (!m_notifier) {
            m_notifier = std::make_unique<LinuxNotifier>(bus.connect());
            QObject::connect(m_notifier.get(), &Notifier::responded,
                             [this](const NotificationResponse &response) {
                                 responses.append(response);
                             });
        }
        return *m_notifier;
    }

    // Posts and waits until the service has been shown it.
    void show(const NotificationRequest &request)
    {
        const qsizetype before = server.received.size();
        notifier().post(request);
        ASSERT_TRUE(waitUntil([&] { return server.received.size() > before; }));
        // The id comes back in the reply; let the notifier take it.
        settle();
    }

    PrivateBus bus;
    QDBusConnection service{QString()};
    NotificationServer server;
    QList<NotificationResponse> responses;

private:
    std::unique_ptr<LinuxNotifier> m_notifier;
};

NotificationRequest protectionNotice(const QString &host, const QString &body)
{
    return {u"protection-"_s + host,
            u"Blocked: curl tried to reach a known malware host"_s,
            body,
            u"protection"_s,
            {{u"open"_s, u"Connections"_s}}};
}

TEST_F(LinuxNotifierTest, ShowsTheCategorysButtonsAndHearsOnlyTheNotificationService)
{
    QDBusConnection impostor = bus.connect();
    ASSERT_TRUE(notifier().isListening());
    notifier().setCategories(
        {{u"datapack"_s, {{u"datapack.hold"_s, u"Hold big uploads"_s, false}}}});
    const NotificationRequest request{u"pack-alert"_s,
                                      u"Data pack"_s,
                                      u"80% used"_s,
                                      u"datapack"_s,
                                      {{u"dataPack"_s, u"pack-1"_s}}};
    show(request);
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].title, u"Data pack"_s);
    EXPECT_EQ(server.received[0].actions,
              (QStringList{u"default"_s, QString(), u"datapack.hold"_s, u"Hold big uploads"_s}));

    // Another process on the bus cannot answer for the service.
    impostor.send(actionInvoked(41, u"default"_s));
    service.send(actionInvoked(41, u"datapack.hold"_s));
    ASSERT_TRUE(waitUntil([&] { return !responses.isEmpty(); }));
    settle();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses.first().actionIdentifier, u"datapack.hold"_s);
    EXPECT_EQ(responses.first().request, request);
}

TEST_F(LinuxNotifierTest, ANewerNoticeOfTheSameSubjectReplacesTheOneOnScreen)
{
    // Posted together: the second waits for the first's id rather than standing beside it.
    const NotificationRequest first = protectionNotice(u"bad.example"_s, u"first"_s);
    const NotificationRequest second = protectionNotice(u"bad.example"_s, u"second"_s);
    notifier().post(first);
    notifier().post(second);
    ASSERT_TRUE(waitUntil([&] { return server.received.size() == 2; }));
    settle();
    EXPECT_EQ(server.received[0].replaces, 0u);
    EXPECT_EQ(server.received[1].replaces, 41u);

    // Another subject stands on its own, and so does a notice without an identifier, each
    // time.
    show(protectionNotice(u"other.example"_s, u"other"_s));
    EXPECT_EQ(server.received.last().replaces, 0u);
    NotificationRequest plain = first;
    plain.identifier.clear();
    show(plain);
    show(plain);
    EXPECT_EQ(server.received.last().replaces, 0u);

    // A click answers for what the notification shows now.
    service.send(actionInvoked(41, u"default"_s));
    ASSERT_TRUE(waitUntil([&] { return !responses.isEmpty(); }));
    EXPECT_EQ(responses.first().request, second);

    // Once closed, the subject's next notice is a new notification.
    service.send(serviceSignal(u"NotificationClosed"_s, {41u, 2u}));
    settle();
    show(protectionNotice(u"bad.example"_s, u"third"_s));
    EXPECT_EQ(server.received.last().replaces, 0u);
}

TEST_F(LinuxNotifierTest, WithdrawsWhatItPostedUnderAnIdentifierAlsoBeforeItIsShown)
{
    const NotificationRequest blocked{u"kill-switch"_s, u"Blocked"_s, {}, {}, {}};
    show(blocked);
    show(NotificationRequest{u"other"_s, u"Other"_s, {}, {}, {}});
    notifier().withdraw(u"kill-switch"_s);
    ASSERT_TRUE(waitUntil([&] { return !server.closed.isEmpty(); }));
    settle();
    EXPECT_EQ(server.closed, QList<uint>{41});

    // Withdrawn while the service had not yet said which id it gave.
    notifier().post(blocked);
    notifier().withdraw(u"kill-switch"_s);
    ASSERT_TRUE(waitUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed, (QList<uint>{41, 43}));
    // A post after the withdrawal stays, as a notification of its own.
    show(blocked);
    EXPECT_EQ(server.received.last().replaces, 0u);
    EXPECT_EQ(server.closed.size(), 2);
}

TEST(LinuxNotifier, EscapesOutsideTextWhereTheServiceReadsMarkup)
{
    // A device or network name, as another program or a stranger's router chose it.
    const QString outside = uR"(Joe's <b>"TV"</b> & <a href="https://x.example">more</a>)"_s;
    const QString escaped =
        u"Joe&#39;s &lt;b&gt;&quot;TV&quot;&lt;/b&gt; &amp; &lt;a href=&quot;https://"
        u"x.example&quot;&gt;more&lt;/a&gt;"_s;
    EXPECT_EQ(LinuxNotifier::markupEscaped(outside), escaped);

    const struct
    {
        const char *name;
        std::optional<QStringList> capabilities;
        QString body;
    } rows[]{
        {"a service that reads markup", QStringList{u"body"_s, u"body-markup"_s}, escaped},
        {"a service that shows plain text", QStringList{u"body"_s}, outside},
        {"a service that does not say", std::nullopt, escaped},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PrivateBus bus;
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        QDBusConnection service = bus.connect();
        NotificationServer server;
        server.capabilities = row.capabilities;
        ASSERT_TRUE(service.registerObject(u"/org/freedesktop/Notifications"_s, &server,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.Notifications"_s));
        LinuxNotifier notifier(bus.connect());

        notifier.post({u"device-1"_s, outside, outside, {}, {}});
        ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); }));
        EXPECT_EQ(server.received[0].body, row.body);
        // The title is plain text to every service.
        EXPECT_EQ(server.received[0].title, outside);
    }
}

} // namespace
} // namespace zoradur::test

#include "LinuxNotifierTest.moc"
