#include "FakeLoginManager.h"
#include "Ipc/IpcClient.h"
#include "Platform/PrivateBus.h"
#include "PowerWire/LidServiceProtocol.h"
#include "PowerWire/LidWire.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

namespace P = LidServiceProtocol;

// The helper as root on a socket of the test's own, with a logind of its own on a private bus:
// holds take the inhibitor, and every way the helper ends lets the computer sleep again.
class PowerHelperDaemonTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the helper runs as root";
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        service = bus.connect();
        login->moveToThread(&thread);
        thread.start();
        ASSERT_TRUE(service.registerObject(u"/org/freedesktop/login1"_s, login.get(),
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.login1"_s));
    }
    void TearDown() override
    {
        stopHelper(SIGKILL);
        thread.quit();
        thread.wait();
    }

    QString state() const { return folder.path() + u"/state"_s; }
    QString socket() const { return folder.path() + u"/run/power.socket"_s; }

    void startHelper(const QString &client = QCoreApplication::applicationFilePath())
    {
        // A killed helper leaves its socket behind; wait for the new one.
        QFile::remove(socket());
        helper.start(QStringLiteral(POWER_HELPER_EXECUTABLE),
                     {u"--state-folder"_s, state(), u"--socket"_s, socket(), u"--client-executable"_s, client,
                      u"--bus-address"_s, bus.address()});
        ASSERT_TRUE(helper.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(socket()); }));
    }
    void stopHelper(int signal)
    {
        if (helper.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(helper.processId()), signal);
        helper.waitForFinished(5000);
    }

    Result<LidHoldStatus> call(const char16_t *method, const QByteArray &argument = {})
    {
        const IpcClient client(socket(), PeerRequirement::rootService());
        const Result<IpcFrame> reply =
            client.callNow(IpcFrame{QJsonObject{{QString::fromUtf16(P::method), QString::fromUtf16(method)}}, argument});
        if (!reply)
            return Result<LidHoldStatus>::failure(reply.message());
        return LidWire::decodeStatus(reply->payload);
    }
    Result<LidHoldStatus> hold()
    {
        return call(P::hold, *LidWire::encode(LidLease{Date::fromSecondsSince1970(std::time(nullptr) + 3600.0),
                                                       u"Build"_s, 5, false}));
    }
    QString releasedReason() const
    {
        const Result<LidRelease> released = LidWire::decodeRelease(folder.read(u"state/released.json"_s));
        return released ? released->reason : QString();
    }

    test::TemporaryFolder folder;
    test::PrivateBus bus;
    QDBusConnection service{QString()};
    QThread thread;
    std::unique_ptr<test::FakeLoginManager> login = std::make_unique<test::FakeLoginManager>();
    QProcess helper;
};

TEST_F(PowerHelperDaemonTest, HoldsTheInhibitorAndEveryEndLetsTheComputerSleep)
{
    startHelper();
    const Result<LidHoldStatus> held = hold();
    ASSERT_TRUE(held) << held.message().toStdString();
    ASSERT_TRUE(held->lease);
    {
        std::lock_guard lock(login->mutex);
        ASSERT_EQ(login->calls.size(), 1);
        EXPECT_EQ(login->calls[0][0], u"handle-lid-switch:sleep:idle"_s);
        EXPECT_EQ(login->calls[0][3], u"block"_s);
    }
    EXPECT_FALSE(login->ended(0));
    EXPECT_TRUE(call(P::status)->lease);

    // Killed: the kernel closes the inhibitor, and the next start records why.
    stopHelper(SIGKILL);
    EXPECT_TRUE(login->ended(0));
    EXPECT_TRUE(folder.exists(u"state/marker.json"_s));
    startHelper();
    const Result<LidHoldStatus> after = call(P::status);
    ASSERT_TRUE(after) << after.message().toStdString();
    EXPECT_FALSE(after->lease);
    EXPECT_EQ(after->released->reason, u"Zoradur’s helper restarted"_s);
    EXPECT_FALSE(folder.exists(u"state/marker.json"_s));

    // Stopped while holding: it lets go and says so.
    ASSERT_TRUE(hold()->lease);
    stopHelper(SIGTERM);
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_TRUE(login->ended(1));
    EXPECT_EQ(releasedReason(), u"Zoradur’s helper stopped"_s);
    EXPECT_FALSE(folder.exists(u"state/marker.json"_s));
}

TEST_F(PowerHelperDaemonTest, RefusesAnotherProgram)
{
    startHelper(u"/usr/bin/true"_s);
    EXPECT_FALSE(hold());
    std::lock_guard lock(login->mutex);
    EXPECT_TRUE(login->calls.isEmpty());
}

} // namespace
} // namespace zoradur
