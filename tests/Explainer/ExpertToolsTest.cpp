#include "Explainer/ExpertTools.h"
#include "Explainer/PlausibleHost.h"
#include "Explainer/SocketDestination.h"

#include "Platform/ToolPaths.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date listedAt = Date::fromSecondsSince1970(1'750'000'000);

SocketDestination socket(qint32 pid, const QString &endpoint, const QString &transport = u"TCP"_s)
{
    return {pid, u"curl"_s, transport, endpoint, {}, listedAt};
}

} // namespace

TEST(PlausibleHost, AcceptsHostCharactersOnly)
{
    struct Row
    {
        const char *name;
        QString text;
        bool plausible;
    };
    const Row rows[] = {
        {"a name", u"example.com"_s, true},
        {"an IPv4 address", u"10.0.0.1"_s, true},
        {"an IPv6 address", u"::1"_s, true},
        {"a trailing hyphen", u"a-"_s, true},
        {"no structure is checked", u"a..b"_s, true},
        {"empty", u""_s, false},
        {"253 characters", QString(253, u'a'), true},
        {"254 characters", QString(254, u'a'), false},
        {"an option", u"-x"_s, false},
        {"an underscore", u"under_score.lan"_s, false},
        {"a blank", u"a b"_s, false},
        {"a slash", u"a/b"_s, false},
        {"a non-ASCII letter", u"é.fr"_s, false},
        {"a zone suffix", u"fe80::1%en0"_s, false},
        {"a bracket", u"[::1]"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isPlausibleHost(row.text), row.plausible);
    }
    EXPECT_FALSE(hasNonHostCharacter(u""));
    EXPECT_FALSE(hasNonHostCharacter(u"a:b-c.d9"));
    EXPECT_TRUE(hasNonHostCharacter(u"a/b"));
}

TEST(SocketDestination, RemoteIsTheCheckedFarSide)
{
    using Remote = std::optional<std::pair<QString, QString>>;
    struct Row
    {
        const char *name;
        QString endpoint;
        Remote remote;
    };
    const Row rows[] = {
        {"IPv4", u"10.0.0.5:52311->17.57.146.20:443"_s, std::pair(u"17.57.146.20"_s, u"443"_s)},
        {"IPv6 in brackets", u"[2001:db8::5]:50000->[2001:db8::1]:8443"_s,
         std::pair(u"2001:db8::1"_s, u"8443"_s)},
        {"a port written with a sign stays as written", u"a:1->b:+0443"_s,
         std::pair(u"b"_s, u"+0443"_s)},
        {"no arrow: a listening socket", u"*:5353"_s, std::nullopt},
        {"no arrow: a local side", u"127.0.0.1:631"_s, std::nullopt},
        {"port 0", u"a:1->b:0"_s, std::nullopt},
        {"port 65536", u"a:1->b:65536"_s, std::nullopt},
        {"a negative port", u"a:1->b:-5"_s, std::nullopt},
        {"no port", u"a:1->b:"_s, std::nullopt},
        {"a zone suffix", u"[fe80::1]:1->[fe80::2%en0]:22"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(socket(1, row.endpoint).remote(), row.remote);
    }
}

TEST(SocketDestination, IdsSortAsText)
{
    const SocketDestination twelve = socket(12, u"*:53"_s);
    const SocketDestination nine = socket(9, u"*:53"_s);
    EXPECT_EQ(twelve.id(), u"12:TCP:*:53"_s);
    EXPECT_TRUE(SocketDestination::byID(twelve, nine));
    EXPECT_FALSE(SocketDestination::byID(nine, twelve));
}

TEST(ExpertTools, ParsesTheFieldOutputIntoOneRowPerSocket)
{
    const QString output = u"p412\nccurl\nf5\nPTCP\nn10.0.0.5:52311->17.57.146.20:443\n"
                           "TST=ESTABLISHED\nTQR=0\nf6\nPUDP\nn*:5353\n"_s;
    const QList<SocketDestination> rows = ExpertTools::parseSockets(output, listedAt);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (SocketDestination{412, u"curl"_s, u"TCP"_s,
                                          u"10.0.0.5:52311->17.57.146.20:443"_s,
                                          u"ESTABLISHED"_s, listedAt}));
    EXPECT_EQ(rows[1], (SocketDestination{412, u"curl"_s, u"UDP"_s, u"*:5353"_s, {}, listedAt}));
}

TEST(ExpertTools, ParsingEdges)
{
    struct Row
    {
        const char *name;
        QString output;
        QStringList ids;
        QStringList states;
    };
    const Row rows[] = {
        {"a process without a name line emits nothing", u"p1\ncone\np2\nctwo\nf3\nPTCP\nn*:80\n"_s,
         {u"2:TCP:*:80"_s}, {u""_s}},
        {"the last row needs no closing line", u"p7\nf1\nPTCP\nn*:22"_s, {u"7:TCP:*:22"_s}, {u""_s}},
        {"no name line, no rows", u"p7\ncsshd\nf1\nPTCP\n"_s, {}, {}},
        {"a socket listed twice keeps the later state",
         u"p7\nf1\nPTCP\nn*:22\nTST=SYN_SENT\nf2\nn*:22\nTST=LISTEN\n"_s, {u"7:TCP:*:22"_s},
         {u"LISTEN"_s}},
        {"a pid that is no number counts as 0", u"pabc\nf1\nPUDP\nn*:53\n"_s, {u"0:UDP:*:53"_s},
         {u""_s}},
        {"sorted by id as text", u"p9\nf1\nPTCP\nn*:1\np12\nf1\nPTCP\nn*:1\n"_s,
         {u"12:TCP:*:1"_s, u"9:TCP:*:1"_s}, {u""_s, u""_s}},
        {"warnings of the tool are no fields",
         u"lsof: WARNING: can't stat() fuse file system\np3\nf1\nPTCP\nn*:9\n"_s,
         {u"3:TCP:*:9"_s}, {u""_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList ids;
        QStringList states;
        for (const SocketDestination &parsed : ExpertTools::parseSockets(row.output, listedAt)) {
            ids.append(parsed.id());
            states.append(parsed.state);
        }
        EXPECT_EQ(ids, row.ids);
        EXPECT_EQ(states, row.states);
    }
}

TEST(ExpertTools, ParsesRealLinuxListings)
{
    // Captured from lsof on Linux with the runner's fields, trimmed to a few sockets each.
    struct Socket
    {
        QString id;
        QString process;
        QString state;
        // "host port" of the remote end; empty when the socket has none.
        QString remote;
    };
    const struct
    {
        const char *file;
        QList<Socket> sockets;
    } cases[] = {
        {"ipv4.txt",
         {
             {u"22180:TCP:127.0.0.1:49379"_s, u"python3"_s, u"LISTEN"_s, {}},
             {u"22180:TCP:127.0.0.1:54602->127.0.0.1:49379"_s, u"python3"_s, u"ESTABLISHED"_s,
              u"127.0.0.1 49379"_s},
             {u"22180:UDP:127.0.0.1:52779->127.0.0.1:56977"_s, u"python3"_s, {},
              u"127.0.0.1 56977"_s},
             {u"22180:UDP:127.0.0.1:56977"_s, u"python3"_s, {}, {}},
         }},
        {"ipv6.txt",
         {
             {u"22180:TCP:[::1]:51513"_s, u"python3"_s, u"LISTEN"_s, {}},
             {u"22180:TCP:[::1]:53216->[::1]:51513"_s, u"python3"_s, u"ESTABLISHED"_s,
              u"::1 51513"_s},
             {u"22180:UDP:*:39964"_s, u"python3"_s, {}, {}},
         }},
        {"two-processes.txt",
         {
             {u"2893:TCP:127.0.0.1:49168->127.0.0.1:58417"_s, u"python3"_s, u"ESTABLISHED"_s,
              u"127.0.0.1 58417"_s},
             {u"2893:TCP:127.0.0.1:58417"_s, u"python3"_s, u"LISTEN"_s, {}},
             {u"3034:UDP:[::1]:52125->[::1]:53"_s, u"udp-child"_s, {}, u"::1 53"_s},
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString output =
            QString::fromUtf8(test::fixture(u"lsof/"_s + QString::fromLatin1(c.file)));
        ASSERT_FALSE(output.isEmpty());
        const QList<SocketDestination> parsed = ExpertTools::parseSockets(output, listedAt);
        ASSERT_EQ(parsed.size(), c.sockets.size());
        for (qsizetype index = 0; index < parsed.size(); ++index) {
            const SocketDestination &socket = parsed.at(index);
            const Socket &expected = c.sockets.at(index);
            SCOPED_TRACE(expected.id.toStdString());
            EXPECT_EQ(socket.id(), expected.id);
            EXPECT_EQ(socket.process, expected.process);
            EXPECT_EQ(socket.state, expected.state);
            const auto remote = socket.remote();
            EXPECT_EQ(remote ? remote->first + u' ' + remote->second : QString(), expected.remote);
            EXPECT_EQ(socket.date, listedAt);
        }
    }
}

TEST(ExpertTools, OnlyStatusesZeroAndOneAreAnswers)
{
    const Result<QList<SocketDestination>> nothing =
        ExpertTools::socketInventory({QString(), 1}, listedAt);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->isEmpty());

    for (const qint32 status : {2, -1}) {
        SCOPED_TRACE(status);
        const Result<QList<SocketDestination>> failed =
            ExpertTools::socketInventory({u"lsof: no permission"_s, status}, listedAt);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.message(), u"Socket inventory unavailable: lsof: no permission"_s);
    }
}

TEST(ExpertTools, ListsAListeningSocketOfThisProcess)
{
    const QString tool = ToolPaths::resolve(ExpertTools::lsofPath);
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "no " << tool.toStdString();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    test::ManualClock clock;
    std::optional<Result<QList<SocketDestination>>> answer;
    QObject context;
    ExpertTools::sockets(clock, &context, [&](Result<QList<SocketDestination>> sockets) {
        answer = std::move(sockets);
    });
    ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(*answer) << answer->message().toStdString();
    const QString endpoint = u"127.0.0.1:"_s + QString::number(server.serverPort());
    const auto mine = std::find_if((*answer)->cbegin(), (*answer)->cend(),
                                   [&](const SocketDestination &row) {
                                       return row.endpoint == endpoint;
                                   });
    ASSERT_NE(mine, (*answer)->cend());
    EXPECT_EQ(mine->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(mine->transport, u"TCP"_s);
    EXPECT_EQ(mine->state, u"LISTEN"_s);
    EXPECT_EQ(mine->date, clock.now());
}

namespace {

TEST(ExpertToolsReverseLookup, PicksTheRemoteHost)
{
    const struct
    {
        const char *name;
        QString endpoint;
        QString host;
    } cases[] = {
        {"connected IPv4", u"10.0.0.5:52311->17.57.146.20:443"_s, u"17.57.146.20"_s},
        {"connected IPv6", u"[::1]:5->[2a00:1450:4001::200e]:443"_s, u"2a00:1450:4001::200e"_s},
        {"an address alone", u"17.57.146.20"_s, u"17.57.146.20"_s},
        {"an IPv6 address alone", u"2a00:1450::1"_s, u"2a00:1450::1"_s},
        {"listening on every address", u"*:5353"_s, {}},
        {"a name with blanks", u"a->evil host:1"_s, {}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zoradur::ExpertTools::lookupHost(c.endpoint), c.host);
    }
}

TEST(ExpertToolsReverseLookup, AnswersInWords)
{
    using zoradur::CommandResult;
    const struct
    {
        const char *name;
        CommandResult result;
        QString text;
    } cases[] = {
        {"a name", {u"  host.example.net.\n"_s, 0},
         u"Reverse DNS: host.example.net. (not proof of ownership or the requested domain)"_s},
        {"no name", {u"\n"_s, 0}, u"No reverse DNS name. IP ownership is unknown."_s},
        {"a tool that never started says why", {u"execvp: No such file or directory"_s, -1},
         u"execvp: No such file or directory"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zoradur::ExpertTools::reverseLookupText(c.result), c.text);
    }
}

} // namespace
