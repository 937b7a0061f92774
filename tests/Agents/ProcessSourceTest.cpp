#include "Agents/AgentProcessTree.h"
#include "FilterModel/AgentIdentifier.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxProcessSource.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include "FakeProcessSource.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// A child of the test that renames itself and waits in a folder of its own until killed.
class Child
{
public:
    explicit Child(const QString &folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const QByteArray native = QFile::encodeName(folder);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::chdir(native.constData()) != 0)
                ::_exit(1);
            ::prctl(PR_SET_NAME, "agent-child", 0, 0, 0);
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
    }
    ~Child() { stop(); }

    qint32 pid() const { return m_pid; }
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -m_pid;
    }

private:
    pid_t m_pid = -1;
};

struct Implementation
{
    const char *name;
    // A source that knows the test process and its child.
    std::function<std::unique_ptr<ProcessSource>(qint32 child, const QString &folder)> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class ProcessSourceContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux" && !QFile::exists(u"/proc/self/stat"_s))
            GTEST_SKIP() << "no /proc on this system";
        before = SystemClock().now();
        child = std::make_unique<Child>(folder.path());
        ASSERT_GT(child->pid(), 0);
        source = GetParam().make(child->pid(), folder.path());
    }

    TemporaryFolder folder;
    Date before;
    std::unique_ptr<Child> child;
    std::unique_ptr<ProcessSource> source;
    const qint32 ownPid = static_cast<qint32>(::getpid());
};

TEST_P(ProcessSourceContract, DescribesAChildOfThisProcess)
{
    const qint32 pid = child->pid();
    EXPECT_TRUE(source->all().contains(pid));
    EXPECT_FALSE(source->all().contains(1));
    const std::optional<ProcessEntry> entry = source->entry(pid);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ppid, ownPid);
    EXPECT_EQ(entry->name, u"agent-child"_s);
    ASSERT_TRUE(entry->start);
    // Start times come in clock ticks from a boot time of whole seconds.
    EXPECT_GE(*entry->start, before.addingSeconds(-1.5));
    EXPECT_LE(*entry->start, SystemClock().now().addingSeconds(1.5));
    // The same start every time, so the process's key never moves.
    EXPECT_EQ(source->entry(pid)->start, entry->start);
    EXPECT_TRUE(source->children(ownPid).contains(pid));
    EXPECT_EQ(source->path(pid), QCoreApplication::applicationFilePath());
    EXPECT_EQ(source->cwd(pid), QDir(folder.path()).canonicalPath());
    const std::optional<QStringList> arguments = source->arguments(pid);
    ASSERT_TRUE(arguments && !arguments->isEmpty());
    EXPECT_EQ(arguments->constFirst(), QCoreApplication::arguments().constFirst());
}

TEST_P(ProcessSourceContract, HasNothingForAnExitedOrInvalidProcess)
{
    const qint32 pid = child->pid();
    source->all();
    child->stop();
    for (const qint32 gone : {pid, 0, -1}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(source->entry(gone), std::nullopt);
        EXPECT_EQ(source->path(gone), std::nullopt);
        EXPECT_EQ(source->arguments(gone), std::nullopt);
        EXPECT_EQ(source->cwd(gone), std::nullopt);
    }
    EXPECT_FALSE(source->children(ownPid).contains(pid));
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, ProcessSourceContract,
    ::testing::Values(
        Implementation{"Linux",
                       [](qint32, const QString &) -> std::unique_ptr<ProcessSource> {
                           // The table lives as long as the test binary.
                           static const LinuxProcessTable table;
                           return std::make_unique<LinuxProcessSource>(table);
                       }},
        Implementation{"Fake",
                       [](qint32 child, const QString &folder) -> std::unique_ptr<ProcessSource> {
                           // A fake whose child goes away as the real one does.
                           class Mirror final : public ProcessSource
                           {
                           public:
                               Mirror(qint32 child, const QString &folder)
                                   : m_child(child)
                               {
                                   const Date now = SystemClock().now();
                                   m_fake.add(static_cast<qint32>(::getpid()), 1, u"test"_s,
                                              now.addingSeconds(-5));
                                   m_fake.add(child, static_cast<qint32>(::getpid()),
                                              u"agent-child"_s, now,
                                              QCoreApplication::applicationFilePath(),
                                              QCoreApplication::arguments(),
                                              QDir(folder).canonicalPath());
                               }
                               QList<qint32> all() const override { return live().all(); }
                               std::optional<ProcessEntry> entry(qint32 pid) const override
                               {
                                   return live().entry(pid);
                               }
                               QList<qint32> children(qint32 pid) const override
                               {
                                   return live().children(pid);
                               }
                               std::optional<QString> path(qint32 pid) const override
                               {
                                   return live().path(pid);
                               }
                               std::optional<QStringList> arguments(qint32 pid) const override
                               {
                                   return live().arguments(pid);
                               }
                               std::optional<QString> cwd(qint32 pid) const override
                               {
                                   return live().cwd(pid);
                               }

                           private:
                               const FakeProcessSource &live() const
                               {
                                   if (::kill(m_child, 0) != 0)
                                       m_fake.remove(m_child);
                                   return m_fake;
                               }
                               qint32 m_child;
                               mutable FakeProcessSource m_fake;
                           };
                           return std::make_unique<Mirror>(child, folder);
                       }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });

TEST(LinuxProcessSource, DropsThePaddingOfARetitledCommandLine)
{
    const struct
    {
        const char *name;
        QByteArray cmdline;
        QStringList arguments;
    } rows[]{
        {"a plain command line", QByteArray("curl\0https://example.com\0", 25),
         {u"curl"_s, u"https://example.com"_s}},
        {"a title padded with zero bytes", QByteArray("claude\0\0\0\0\0\0", 12), {u"claude"_s}},
        {"an empty argument inside stays", QByteArray("a\0\0b\0", 5), {u"a"_s, u""_s, u"b"_s}},
        {"nothing at all", QByteArray(), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxProcessSource::argumentsFromCmdline(row.cmdline), row.arguments);
    }
}

// A node-based agent names itself through its process title: the kernel's short name and the
// command line say "claude" while the executable stays node.
TEST(LinuxProcessSource, RecognisesANodeProcessRetitledAsTheAgent)
{
    const QString folder = u"agents/node-retitled-claude/"_s;
    const std::optional<ProcessRecord> record = LinuxProcessTable::parseRecord(
        fixture(folder + u"stat"_s), fixture(folder + u"status"_s), 4242, 1'750'000'000.0, 100);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->command, u"claude"_s);
    const QStringList arguments = LinuxProcessSource::argumentsFromCmdline(
        fixture(folder + u"cmdline"_s));
    EXPECT_EQ(arguments, QStringList{u"claude"_s});
    const QString path = QString::fromUtf8(fixture(folder + u"exe-target"_s));

    const std::optional<AgentIdentity> identity =
        AgentIdentifier().identify(path, record->command, arguments);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->id, u"claude"_s);

    // The tree finds it as a root with the node executable.
    FakeProcessSource source;
    source.add(record->pid, record->parentPid, record->command, record->started(), path,
               arguments);
    ManualClock clock;
    AgentProcessTree tree(source, clock);
    tree.rescan(clock.now());
    ASSERT_EQ(tree.currentRoots().size(), 1);
    EXPECT_EQ(tree.currentRoots().first().agent.name, u"Claude Code"_s);
    EXPECT_EQ(tree.currentRoots().first().path, u"/usr/bin/node"_s);
}

} // namespace
} // namespace zoradur::test
