#include "Platform/Linux/LinuxPowerMode.h"

#include "PrivateBus.h"
#include "Support/SpinUntil.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

// The profile daemon as Debian 12 ships it, with the property the app reads.
class ProfileDaemon : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    QString activeProfile() const { return profile; }

    QString profile = u"balanced"_s;
};

} // namespace zoradur::test

TEST(LinuxPowerMode, FollowsThePowerSaverProfile)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no message bus daemon on this system";
    test::ProfileDaemon daemon;
    daemon.profile = u"power-saver"_s;
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerObject(u"/net/hadess/PowerProfiles"_s, &daemon,
                                       QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerService(u"net.hadess.PowerProfiles"_s));
    const LinuxPowerMode mode(bus.connect());
    ASSERT_TRUE(test::waitUntil([&mode] { return mode.isFollowing(); }));
    EXPECT_TRUE(mode.isLowPowerModeEnabled());

    QDBusMessage changed = QDBusMessage::createSignal(
        u"/net/hadess/PowerProfiles"_s, u"org.freedesktop.DBus.Properties"_s,
        u"PropertiesChanged"_s);
    changed << u"net.hadess.PowerProfiles"_s
            << QVariantMap{{u"ActiveProfile"_s, u"performance"_s}} << QStringList();
    service.send(changed);
    EXPECT_TRUE(test::waitUntil([&mode] { return !mode.isLowPowerModeEnabled(); }));
}

TEST(LinuxPowerMode, WithoutTheDaemonNeverSavesPower)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no message bus daemon on this system";
    const LinuxPowerMode mode(bus.connect());
    // Both names go unanswered.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(mode.isFollowing());
    EXPECT_FALSE(mode.isLowPowerModeEnabled());
}

#include "PowerModeTest.moc"
