#include "Agents/AgentEventSpool.h"
#include "Models/Paths.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

const Date now = Date::fromSecondsSinceReference(790000000);

AgentEvent event(int number, Date time = now)
{
    return {AgentEvent::Kind::working, u"claude"_s, u"session-%1"_s.arg(number), std::nullopt,
            std::nullopt, std::nullopt, time};
}

mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

class AgentEventSpoolTest : public testing::Test
{
protected:
    QByteArray contents() const { return folder.read(u"Zoradur/agent-events.jsonl"_s); }

    test::TemporaryFolder folder;
    // In a folder that does not exist yet.
    const QString spool = folder.file(u"Zoradur/agent-events.jsonl"_s);
};

TEST_F(AgentEventSpoolTest, AppendsLinesThatADrainTakesOnce)
{
    ASSERT_TRUE(AgentEventSpool::append(event(1), spool).ok());
    ASSERT_TRUE(AgentEventSpool::append(event(2), spool).ok());
    EXPECT_EQ(modeOf(folder.file(u"Zoradur"_s)), 0700u);
    EXPECT_EQ(modeOf(spool), 0600u);
    EXPECT_EQ(modeOf(AgentEventSpool::lockPath(spool)), 0600u);
    EXPECT_EQ(contents().count('\n'), 2);

    EXPECT_EQ(AgentEventSpool::drain(spool, now), (QList<AgentEvent>{event(1), event(2)}));
    EXPECT_FALSE(QFileInfo::exists(spool));
    EXPECT_TRUE(QFileInfo::exists(AgentEventSpool::lockPath(spool))) << "the lock stays";
    EXPECT_TRUE(AgentEventSpool::drain(spool, now).isEmpty());
}

TEST_F(AgentEventSpoolTest, DropsInvalidEventsWithoutAWord)
{
    AgentEvent invalid = event(1);
    invalid.agent = QString(41, u'a');
    EXPECT_TRUE(AgentEventSpool::append(invalid, spool).ok());
    EXPECT_FALSE(QFileInfo::exists(spool));
}

TEST_F(AgentEventSpoolTest, CutsAGrownFileToItsLastHundredLinesKeepingItPrivate)
{
    ASSERT_TRUE(Paths::createMissingFolders(folder.file(u"Zoradur"_s)).ok());
    // Written by hand with the widest mode: the cut file must not inherit it.
    QByteArray lines;
    for (int number = 0; number < 900; ++number)
        lines += event(number).encoded() + "\n\n";
    folder.write(u"Zoradur/agent-events.jsonl"_s, lines);
    ::chmod(QFile::encodeName(spool).constData(), 0666);
    ASSERT_TRUE(AgentEventSpool::append(event(900), spool).ok());

    const QByteArray kept = contents();
    EXPECT_EQ(kept.count('\n'), 100);
    EXPECT_TRUE(kept.endsWith('\n'));
    EXPECT_FALSE(kept.contains("\n\n"));
    EXPECT_TRUE(kept.startsWith(event(801).encoded()));
    EXPECT_EQ(modeOf(spool), 0600u);
}

TEST_F(AgentEventSpoolTest, DrainsTheLastTwoHundredRecentValidLines)
{
    ASSERT_TRUE(Paths::createMissingFolders(folder.file(u"Zoradur"_s)).ok());
    QByteArray lines;
    for (int number = 0; number < 250; ++number)
        lines += event(number).encoded() + '\n';
    // Lines a drain leaves out, each on its own.
    lines += "not json\n";
    lines += event(900, now.addingSeconds(-7 * 3600)).encoded() + '\n';
    lines += event(901, now.addingSeconds(120)).encoded() + '\n';
    lines += event(902, now.addingSeconds(59)).encoded() + '\n';
    lines += R"({"kind":"done","agent":"a","time":790000000,"pid":0})" "\n";
    lines += R"({"kind":"done","agent":")" + QByteArray(5000, 'a') + R"(","time":790000000})" "\n";
    folder.write(u"Zoradur/agent-events.jsonl"_s, lines);

    const QList<AgentEvent> drained = AgentEventSpool::drain(spool, now);
    // 200 lines from the end: the six odd ones and the last 194 of the 250.
    ASSERT_EQ(drained.size(), 195);
    EXPECT_EQ(drained.first(), event(56));
    EXPECT_EQ(drained.last(), event(902, now.addingSeconds(59)));
}

TEST_F(AgentEventSpoolTest, ReadsNoMoreThanTheEndOfAHugeFile)
{
    ASSERT_TRUE(Paths::createMissingFolders(folder.file(u"Zoradur"_s)).ok());
    // A valid event cut by the 1 MiB boundary must not come back half.
    QByteArray bytes(3 * 1024 * 1024, 'x');
    bytes += '\n';
    const QByteArray last = event(1).encoded() + '\n';
    const qsizetype cut = 1024 * 1024 - last.size() - 10;
    QByteArray tail(cut, 'y');
    tail.prepend('\n');
    bytes += tail.sliced(1) + '\n' + last;
    folder.write(u"Zoradur/agent-events.jsonl"_s, bytes);
    EXPECT_EQ(AgentEventSpool::drain(spool, now), QList<AgentEvent>{event(1)});
}

} // namespace
} // namespace zoradur
