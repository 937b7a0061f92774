#include "Platform/Linux/LinuxPowerAssertions.h"
#include "Platform/Linux/LinuxPowerSources.h"

#include "FakeLoginManager.h"
#include "FakePowerAssertions.h"
#include "FakePowerSources.h"
#include "PrivateBus.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

// One request of the desktop portal, which ends its inhibition when closed.
class FakePortalRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    using QObject::QObject;

    std::atomic<int> closes = 0;

public Q_SLOTS:
    void Close() { ++closes; }
};

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    explicit FakePortal(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    std::mutex mutex;
    QList<std::pair<uint, QString>> calls;
    // A child, so that it moves to the service thread with the portal.
    FakePortalRequest request{this};

    static inline const QString handle = u"/org/freedesktop/portal/desktop/request/1_1/t1"_s;

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options)
    {
        m_bus.registerObject(handle, &request, QDBusConnection::ExportAllSlots);
        std::lock_guard lock(mutex);
        calls.append({flags, options.value(u"reason"_s).toString()});
        return QDBusObjectPath(handle);
    }

private:
    QDBusConnection m_bus;
};

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    std::mutex mutex;
    QStringList inhibited;
    QList<uint> uninhibited;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        std::lock_guard lock(mutex);
        inhibited.append(application + u": "_s + reason);
        return 7;
    }
    void UnInhibit(uint cookie)
    {
        std::lock_guard lock(mutex);
        uninhibited.append(cookie);
    }
};

// The power-profiles service with its one property.
class FakeProfiles : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    QString activeProfile() const { return u"power-saver"_s; }
};

namespace {

// The services above on a private bus, served from a thread of their own so that the calls
// under test may block.
class PowerBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        service = bus.connect();
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        thread.wait();
    }

    template<typename T>
    T &serve(std::unique_ptr<T> &holder, const QString &name, const QString &path,
             QDBusConnection::RegisterOptions options = QDBusConnection::ExportAllSlots)
    {
        holder->moveToThread(&thread);
        EXPECT_TRUE(service.registerObject(path, holder.get(), options));
        EXPECT_TRUE(service.registerService(name));
        return *holder;
    }
    FakeLoginManager &serveLogin()
    {
        login = std::make_unique<FakeLoginManager>();
        return serve(login, u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s);
    }
    FakePortal &servePortal()
    {
        portal = std::make_unique<FakePortal>(service);
        return serve(portal, u"org.freedesktop.portal.Desktop"_s,
                     u"/org/freedesktop/portal/desktop"_s);
    }
    FakeScreenSaver &serveScreenSaver()
    {
        screenSaver = std::make_unique<FakeScreenSaver>();
        return serve(screenSaver, u"org.freedesktop.ScreenSaver"_s,
                     u"/org/freedesktop/ScreenSaver"_s);
    }

    PrivateBus bus;
    QDBusConnection service{QString()};
    QThread thread;
    // Declared after the thread: they go before it stops.
    std::unique_ptr<FakeLoginManager> login;
    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<FakeScreenSaver> screenSaver;
};

TEST(SleepAssertion, GivesEachGrantBackOnce)
{
    int givenBack = 0;
    {
        SleepAssertion assertion({[&] { ++givenBack; }, [&] { givenBack += 10; }});
        EXPECT_EQ(assertion.count(), 2);
        assertion.release();
        EXPECT_EQ(givenBack, 11);
        assertion.release();
        EXPECT_EQ(assertion.count(), 0);
    }
    EXPECT_EQ(givenBack, 11) << "dropping a released assertion gives nothing back again";
    {
        SleepAssertion dropped({[&] { ++givenBack; }});
    }
    EXPECT_EQ(givenBack, 12);
}

TEST(FakePowerAssertions, RefusesAsTheSystemMay)
{
    FakePowerAssertions fake;
    fake.grantsSystem = false;
    const std::unique_ptr<SleepAssertion> displayOnly = fake.create(u"Zoradur: x"_s, true);
    ASSERT_TRUE(displayOnly);
    EXPECT_EQ(displayOnly->count(), 1);
    EXPECT_FALSE(fake.create(u"Zoradur: x"_s, false));
}

TEST_F(PowerBusTest, HoldsTheLoginManagerAndThePortalTogether)
{
    FakeLoginManager &manager = serveLogin();
    FakePortal &desktop = servePortal();
    LinuxPowerAssertions assertions(bus.connect(), bus.connect());

    std::unique_ptr<SleepAssertion> held = assertions.create(u"Zoradur: Until 18:00"_s, false);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->count(), 2);
    EXPECT_EQ(manager.calls,
              (QList<QStringList>{{u"idle"_s, u"Zoradur"_s, u"Zoradur: Until 18:00"_s,
                                   u"block"_s}}));
    EXPECT_EQ(desktop.calls, (QList<std::pair<uint, QString>>{
                                 {LinuxPowerAssertions::suspendFlag, u"Zoradur: Until 18:00"_s}}));
    EXPECT_FALSE(manager.ended(0));

    held->release();
    // The bus library may still hold a copy of the inhibitor's descriptor for a moment after
    // the reply is gone, so the end shows once that copy closes too.
    EXPECT_TRUE(waitUntil([&] { return manager.ended(0); }));
    EXPECT_TRUE(waitUntil([&] { return desktop.request.closes == 1; }));

    // With the display the portal is asked to hold back idle too.
    held = assertions.create(u"Zoradur: x"_s, true);
    ASSERT_TRUE(held);
    EXPECT_EQ(desktop.calls.last().first,
              LinuxPowerAssertions::suspendFlag | LinuxPowerAssertions::idleFlag);
}

TEST_F(PowerBusTest, KeepsTheDisplayOnThroughTheScreenSaverWithoutAPortal)
{
    serveLogin();
    FakeScreenSaver &saver = serveScreenSaver();
    LinuxPowerAssertions assertions(bus.connect(), bus.connect());

    std::unique_ptr<SleepAssertion> system = assertions.create(u"Zoradur: a"_s, false);
    ASSERT_TRUE(system);
    EXPECT_EQ(system->count(), 1);
    EXPECT_TRUE(saver.inhibited.isEmpty());

    std::unique_ptr<SleepAssertion> display = assertions.create(u"Zoradur: b"_s, true);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->count(), 2);
    EXPECT_EQ(saver.inhibited, QStringList{u"Zoradur: Zoradur: b"_s});
    display.reset();
    EXPECT_TRUE(waitUntil([&] {
        std::lock_guard lock(saver.mutex);
        return saver.uninhibited == QList<uint>{7};
    }));
}

TEST_F(PowerBusTest, MakesNothingWhenNothingIsGranted)
{
    LinuxPowerAssertions assertions(bus.connect(), bus.connect());
    EXPECT_FALSE(assertions.create(u"Zoradur: a"_s, true));
    LinuxPowerAssertions disconnected{QDBusConnection(QString()), QDBusConnection(QString())};
    EXPECT_FALSE(disconnected.create(u"Zoradur: a"_s, true));
}

TEST_F(PowerBusTest, HearsOfMainsChangesFromUPowerOnly)
{
    LinuxPowerSources withoutUPower(bus.connect(), fixturePath(u"power/charging-hot"_s));
    EXPECT_FALSE(withoutUPower.watch([] {}));
    EXPECT_EQ(withoutUPower.current().batteryPercent, 50);
    EXPECT_FALSE(withoutUPower.current().lowPowerMode);

    ASSERT_TRUE(service.registerService(u"org.freedesktop.UPower"_s));
    auto profiles = std::make_unique<FakeProfiles>();
    serve(profiles, u"net.hadess.PowerProfiles"_s, u"/net/hadess/PowerProfiles"_s,
          QDBusConnection::ExportAllProperties);

    LinuxPowerSources sources(bus.connect(), fixturePath(u"power/charging-hot"_s));
    EXPECT_TRUE(waitUntil([&] { return sources.current().lowPowerMode; }));

    int changes = 0;
    std::unique_ptr<PowerSourceWatcher> watcher = sources.watch([&] { ++changes; });
    ASSERT_TRUE(watcher);
    const auto announce = [&](const QString &interface, const QString &path,
                              const QVariantMap &changed) {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        signal << interface << changed << QStringList();
        service.send(signal);
    };
    announce(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s,
             {{u"LidIsClosed"_s, true}});
    announce(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s,
             {{u"OnBattery"_s, true}});
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));

    announce(u"net.hadess.PowerProfiles"_s, u"/net/hadess/PowerProfiles"_s,
             {{u"ActiveProfile"_s, u"balanced"_s}});
    EXPECT_TRUE(waitUntil([&] { return !sources.current().lowPowerMode; }));

    // Signals reach the one connection in order: once the later watcher has heard the
    // change, the one that went would have heard it too.
    watcher.reset();
    int laterChanges = 0;
    const std::unique_ptr<PowerSourceWatcher> later = sources.watch([&] { ++laterChanges; });
    announce(u"org.freedesktop.UPower"_s, u"/org/freedesktop/UPower"_s,
             {{u"OnBattery"_s, false}});
    EXPECT_TRUE(waitUntil([&] { return laterChanges == 1; }));
    EXPECT_EQ(changes, 1) << "a watcher that is gone hears nothing";
    service.unregisterObject(u"/net/hadess/PowerProfiles"_s);
}

} // namespace
} // namespace zoradur::test

#include "PowerAssertionsTest.moc"
