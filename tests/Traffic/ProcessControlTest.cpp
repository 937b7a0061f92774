#include "Traffic/ProcessControl.h"
#include "Platform/Linux/LinuxProcessSignals.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/UnavailableRunningApplications.h"

#include "FakeProcessSignals.h"
#include "FakeProcessTable.h"
#include "FakeRunningApplications.h"
#include "Support/ChildProcess.h"
#include "Support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
void PrintTo(const ProcessSelection &selection, std::ostream *out)
{
    *out << selection.pid << ' ' << selection.name.toStdString() << ' '
         << selection.started.toStdString();
}
} // namespace zoradur

namespace {

constexpr quint32 userId = 501;
constexpr qint32 ownPid = 700;
const QString cannotStop = u"This process cannot be stopped from Zoradur."_s;
const QString gone = u"Process has exited or belongs to another user."_s;
const QString identityChanged = u"Process identity changed. Refresh before trying again."_s;

using Termination = RunningApplications::Termination;

class ProcessControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.add({ownPid, 1, userId, u"zoradur"_s, 1'699'999'000'000'000}, u"/usr/bin/zoradur"_s);
        table.add({900, 1, userId, u"Editor"_s, 1'700'000'000'000'005},
                  u"/opt/editor/bin/editor"_s);
    }

    ProcessSelection editor() const
    {
        return {900, u"/opt/editor/bin/editor"_s, u"1700000000.5"_s};
    }

    test::FakeProcessTable table;
    test::FakeRunningApplications applications;
    test::FakeProcessSignals processSignals{table};
    ProcessControl control{table, applications, processSignals, {ownPid, userId}};
};

} // namespace

TEST_F(ProcessControlTest, SelectsAProcessByItsExecutableAndStartTime)
{
    EXPECT_EQ(control.select(900), editor());

    // Without a readable executable the kernel's short name stands in.
    table.add({901, 900, userId, u"renderer"_s, 1'700'000'001'250'000});
    EXPECT_EQ(control.select(901), (ProcessSelection{901, u"renderer"_s, u"1700000001.250000"_s}));
}

TEST_F(ProcessControlTest, RefusesProcessesThatMayNotBeStopped)
{
    table.add({0, 0, userId, u"kernel"_s, 1});
    table.add({1, 0, userId, u"init"_s, 1}, u"/sbin/init"_s);
    table.add({902, 1, 0, u"sshd"_s, 1'700'000'000'000'000}, u"/usr/sbin/sshd"_s);
    table.add({903, 1, userId, QString(), 1'700'000'000'000'000});
    const struct
    {
        const char *name;
        qint32 pid;
        QString message;
    } rows[] = {
        {"pid 0", 0, cannotStop},
        {"pid 1", 1, cannotStop},
        {"this application", ownPid, cannotStop},
        {"another user's process", 902, gone},
        {"an exited process", 904, gone},
        {"a process without any name", 903, gone},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<ProcessSelection> selected = control.select(row.pid);
        ASSERT_FALSE(selected.ok());
        EXPECT_EQ(selected.message(), row.message);

        const Result<void> stopped = control.stop({row.pid, u"/usr/bin/x"_s, u"1.0"_s}, true);
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.message(), row.message);
    }
    EXPECT_TRUE(processSignals.deliveries.isEmpty());
    EXPECT_TRUE(applications.requests.isEmpty());
}

TEST_F(ProcessControlTest, RefusesToStopAProcessWhoseIdentityChanged)
{
    const struct
    {
        const char *name;
        ProcessRecord now;
        QString path;
    } rows[] = {
        {"the pid was reused",
         {900, 1, userId, u"Editor"_s, 1'700'000'100'000'000},
         u"/opt/editor/bin/editor"_s},
        {"the process replaced its image",
         {900, 1, userId, u"Editor"_s, 1'700'000'000'000'005},
         u"/usr/bin/python3"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessSelection selection = editor();
        table.add(row.now, row.path);
        const Result<void> stopped = control.stop(selection, false);
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.message(), identityChanged);
    }
    EXPECT_TRUE(processSignals.deliveries.isEmpty());
    EXPECT_TRUE(applications.requests.isEmpty());
}

TEST_F(ProcessControlTest, NeverSignalsAProcessThatTookThePidWhileBeingChecked)
{
    const ProcessSelection selection = editor();
    // The selected process ends and its pid goes to a new process just after the hold was
    // taken: the check sees the new process, and the hold still names the old one.
    processSignals.afterOpen = [this] {
        table.add({900, 1, userId, u"Editor"_s, 1'700'000'200'000'000},
                  u"/opt/editor/bin/editor"_s);
    };
    const Result<void> stopped = control.stop(selection, true);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.message(), identityChanged);
    EXPECT_EQ(processSignals.opened, 1);
    EXPECT_TRUE(processSignals.deliveries.isEmpty());
}

TEST_F(ProcessControlTest, SignalsAPlainProcessToTerminateOrToDie)
{
    ASSERT_TRUE(control.stop(editor(), false).ok());
    ASSERT_TRUE(control.stop(editor(), true).ok());
    using Delivery = test::FakeProcessSignals::Delivery;
    EXPECT_EQ(processSignals.deliveries,
              (QList<Delivery>{{900, 1'700'000'000'000'005, ProcessSignal::terminate},
                               {900, 1'700'000'000'000'005, ProcessSignal::kill}}));
    EXPECT_EQ(applications.requests.size(), 2);
}

TEST_F(ProcessControlTest, AsksARunningApplicationToQuitInsteadOfSignallingIt)
{
    applications.answers.insert(900, Termination::requested);
    EXPECT_TRUE(control.stop(editor(), true).ok());
    EXPECT_EQ(applications.requests, (QList<test::FakeRunningApplications::Request>{{900, true}}));
    EXPECT_TRUE(processSignals.deliveries.isEmpty());

    applications.answers.insert(900, Termination::declined);
    const Result<void> stopped = control.stop(editor(), false);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.message(), u"The application declined to quit."_s);
    EXPECT_TRUE(processSignals.deliveries.isEmpty());
}

TEST_F(ProcessControlTest, ReportsTheSystemsTextWhenTheProcessCannotBeHeld)
{
    processSignals.openFailures.insert(900, u"Too many open files"_s);
    const Result<void> stopped = control.stop(editor(), false);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.message(), u"Too many open files"_s);
    EXPECT_TRUE(applications.requests.isEmpty());
}

TEST(ProcessControl, StopsARealChildOnlyWhileItIsTheSelectedProcess)
{
    if (!QFile::exists(u"/proc/self/stat"_s) || !QFile::exists(u"/bin/sleep"_s))
        GTEST_SKIP() << "needs /proc and /bin/sleep";
    test::ChildProcess child("/bin/sleep");
    ASSERT_GT(child.pid(), 0);

    LinuxProcessTable table;
    UnavailableRunningApplications applications;
    LinuxProcessSignals processSignals;
    ProcessControl control(table, applications, processSignals);

    const Result<ProcessSelection> selected = control.select(child.pid());
    ASSERT_TRUE(selected.ok()) << qPrintable(selected.message());
    EXPECT_TRUE(selected->name.endsWith(u"/sleep"_s)) << qPrintable(selected->name);

    ProcessSelection earlier = *selected;
    earlier.started = u"1.0"_s;
    const Result<void> refused = control.stop(earlier, false);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), identityChanged);
    EXPECT_TRUE(child.isRunning());

    const Result<void> stopped = control.stop(*selected, false);
    ASSERT_TRUE(stopped.ok()) << qPrintable(stopped.message());
    EXPECT_EQ(child.endingSignal(), SIGTERM);

    const Result<void> again = control.stop(*selected, false);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.message(), gone);
}
