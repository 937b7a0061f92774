#include "Platform/Linux/LinuxSleepWake.h"

#include "FakeSleepWake.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include <poll.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

// The login manager's inhibitor call: each answer is the writing end of a pipe whose reading
// end the test keeps, so it sees when the app lets go.
class LoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~LoginManager() override
    {
        for (const int end : std::as_const(readEnds))
            ::close(end);
    }

    // Whether the last inhibitor is still held by someone.
    bool lastHeld() const
    {
        pollfd watched{readEnds.last(), POLLIN, 0};
        return ::poll(&watched, 1, 0) == 0;
    }

    QStringList requests;
    QList<int> readEnds;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &, const QString &,
                                    const QString &mode)
    {
        requests.append(what + u' ' + mode);
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        readEnds.append(ends[0]);
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }
};

} // namespace zoradur::test

namespace {

// One implementation with a way to make the system announce sleep and wake to it.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual SleepWake &source() = 0;
    virtual void announce(bool sleeping) = 0;
};

class FakeSubject final : public Subject
{
public:
    SleepWake &source() override { return m_fake; }
    void announce(bool sleeping) override { sleeping ? m_fake.sleep() : m_fake.wake(); }

private:
    test::FakeSleepWake m_fake;
};

// The login manager's announcements, sent on a private bus by a stand-in that owns its name.
class LinuxSubject final : public Subject
{
public:
    LinuxSubject()
    {
        if (!m_bus.isRunning())
            return;
        m_manager = std::make_unique<QDBusConnection>(m_bus.connect());
        if (!m_manager->registerService(u"org.freedesktop.login1"_s))
            return;
        const QDBusConnection listener = m_bus.connect();
        m_source = std::make_unique<LinuxSleepWake>(listener);
        // A round trip makes sure the bus has the listener's subscription before anything is
        // announced.
        listener.call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s,
                                                     u"/org/freedesktop/DBus"_s,
                                                     u"org.freedesktop.DBus"_s, u"GetId"_s));
    }

    bool isReady() const { return m_source && m_source->isListening(); }
    SleepWake &source() override { return *m_source; }
    void announce(bool sleeping) override
    {
        QDBusMessage announcement =
            QDBusMessage::createSignal(u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
        announcement << sleeping;
        m_manager->send(announcement);
    }

private:
    test::PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_manager;
    std::unique_ptr<LinuxSleepWake> m_source;
};

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<Subject>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class SleepWakeContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        subject = GetParam().make();
        const auto *linuxSubject = dynamic_cast<LinuxSubject *>(subject.get());
        if (linuxSubject && !linuxSubject->isReady())
            GTEST_SKIP() << "no message bus daemon on this system";
    }

    std::unique_ptr<Subject> subject;
};

} // namespace

TEST_P(SleepWakeContract, ReportsSleepAndWakeInTheOrderAnnounced)
{
    QStringList events;
    QObject::connect(&subject->source(), &SleepWake::willSleep,
                     [&events] { events.append(u"sleep"_s); });
    QObject::connect(&subject->source(), &SleepWake::didWake,
                     [&events] { events.append(u"wake"_s); });
    subject->announce(true);
    subject->announce(false);
    subject->announce(true);
    EXPECT_TRUE(test::waitUntil([&events] { return events.size() == 3; }));
    EXPECT_EQ(events, (QStringList{u"sleep"_s, u"wake"_s, u"sleep"_s}));
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, SleepWakeContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxSubject>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         return std::make_unique<FakeSubject>();
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });

TEST(LinuxSleepWake, StaysSilentWithoutABus)
{
    const LinuxSleepWake source(QDBusConnection(u"no-such-connection"_s));
    EXPECT_FALSE(source.isListening());
}

TEST(LinuxSleepWake, HoldsTheMachineAwakeUntilItsReceiversHaveRun)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no message bus daemon on this system";
    test::LoginManager manager;
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerObject(u"/org/freedesktop/login1"_s, &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(u"org.freedesktop.login1"_s));
    LinuxSleepWake source(bus.connect());
    ASSERT_TRUE(test::waitUntil([&source] { return source.isDelayingSleep(); }));
    EXPECT_EQ(manager.requests, QStringList{u"sleep delay"_s});

    bool heldWhileTold = false;
    QObject::connect(&source, &SleepWake::willSleep,
                     [&manager, &heldWhileTold] { heldWhileTold = manager.lastHeld(); });
    const auto announce = [&service](bool sleeping) {
        QDBusMessage announcement = QDBusMessage::createSignal(
            u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
            u"PrepareForSleep"_s);
        announcement << sleeping;
        service.send(announcement);
    };
    announce(true);
    ASSERT_TRUE(test::waitUntil([&source] { return !source.isDelayingSleep(); }));
    EXPECT_TRUE(heldWhileTold);
    EXPECT_FALSE(manager.lastHeld()) << "let go once told";

    announce(false);
    ASSERT_TRUE(test::waitUntil([&source] { return source.isDelayingSleep(); }));
    EXPECT_EQ(manager.requests.size(), 2) << "taken again after the wake";
    EXPECT_TRUE(manager.lastHeld());
}

#include "SleepWakeTest.moc"
