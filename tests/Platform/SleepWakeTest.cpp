#include "Platform/Linux/LinuxSleepWake.h"

#include "FakeSleepWake.h"
#include "PrivateBus.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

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
