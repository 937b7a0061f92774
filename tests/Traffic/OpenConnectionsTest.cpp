#include "Traffic/OpenConnections.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

OpenDestination destination(const QString &address, QSet<QString> ports, QSet<QString> protocols,
                            quint64 received, quint64 sent, qint64 connections)
{
    return OpenDestination{address, std::move(ports), std::move(protocols), received,
                           sent,    connections};
}

// Runs the event loop until the asynchronous answer is in.
template<typename T>
std::optional<Result<T>> waitFor(const std::function<void(std::function<void(Result<T>)>)> &ask)
{
    std::optional<Result<T>> answer;
    ask([&](Result<T> result) { answer = std::move(result); });
    QElapsedTimer elapsed;
    elapsed.start();
    while (!answer && elapsed.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return answer;
}

std::optional<Result<OpenConnections::Connections>> connectionsOf(const QString &tool,
                                                                  const QSet<qint32> &pids)
{
    QObject context;
    const OpenConnections connections(NettopCommand(ToolPlatform::linuxOS, tool));
    return waitFor<OpenConnections::Connections>(
        [&](std::function<void(Result<OpenConnections::Connections>)> done) {
            connections.nettopOnce(pids, &context, std::move(done));
        });
}

const QString printsTable = QStringLiteral(ZORADUR_TRAFFIC_FIXTURES "/print-once-table.sh");

} // namespace

TEST(OpenConnections, AddsUpSocketsPerRemoteAddress)
{
    const QString output = QString::fromUtf8(test::fixture(u"traffic/once-table.csv"_s));
    const OpenConnections::Connections connections =
        OpenConnections::parse(output, {412, 600, 700});

    OpenConnections::Connections expected;
    // Loopback (also a dual-stack socket's ::ffff:127.0.0.1), listening and unconnected
    // sockets leave no destination; the not requested process's socket is skipped although a
    // requested process came before it.
    expected[412] = ProcessConnections{
        {destination(u"17.253.144.10"_s, {u"443"_s, u"80"_s}, {u"TCP"_s, u"UDP"_s}, 1700, 170, 3),
         destination(u"2606:4700::6810:84e5"_s, {u"443"_s}, {u"TCP"_s}, 0, 70, 1)},
        330};
    expected[600] = ProcessConnections{{}, 7};
    // Equal totals in address order.
    expected[700] =
        ProcessConnections{{destination(u"2.2.2.2"_s, {u"443"_s}, {u"TCP"_s}, 60, 40, 1),
                            destination(u"3.3.3.3"_s, {u"443"_s}, {u"TCP"_s}, 50, 50, 1)},
                           0};
    EXPECT_EQ(connections, expected);

    EXPECT_TRUE(OpenConnections::parse(output, {}).isEmpty());
}

TEST(OpenConnections, MergesDestinationsByAddress)
{
    const QList<OpenDestination> merged =
        OpenConnections::merge({{destination(u"1.1.1.1"_s, {u"443"_s}, {u"TCP"_s}, 10, 1, 1),
                                 destination(u"9.9.9.9"_s, {u"53"_s}, {u"UDP"_s}, 5, 5, 2)},
                                {destination(u"1.1.1.1"_s, {u"853"_s}, {u"UDP"_s}, 1, 1, 1)}});
    EXPECT_EQ(merged,
              (QList<OpenDestination>{
                  destination(u"1.1.1.1"_s, {u"443"_s, u"853"_s}, {u"TCP"_s, u"UDP"_s}, 11, 2, 2),
                  destination(u"9.9.9.9"_s, {u"53"_s}, {u"UDP"_s}, 5, 5, 2)}));
}

TEST(OpenConnections, ReadsTheTableOnceThroughTheTool)
{
    const auto answer = connectionsOf(printsTable, {600});
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->ok()) << answer->message().toStdString();
    EXPECT_EQ(answer->value(), (OpenConnections::Connections{{600, ProcessConnections{{}, 7}}}));

    // An empty set runs nothing: the missing tool is never noticed.
    const auto none = connectionsOf(u"/nonexistent/zoradur-traffic-sampler"_s, {});
    ASSERT_TRUE(none.has_value());
    ASSERT_TRUE(none->ok());
    EXPECT_TRUE(none->value().isEmpty());
}

TEST(OpenConnections, AnUnreadableTableIsAFailureNotNoConnections)
{
    test::TemporaryFolder folder;
    folder.write(u"fails"_s,
                 "#!/bin/sh\ncat '" ZORADUR_TRAFFIC_FIXTURES "/once-table.csv'\nexit 3\n");
    QFile::setPermissions(folder.file(u"fails"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Row
    {
        const char *name;
        QString tool;
    };
    const Row rows[] = {
        {"missing tool", u"/nonexistent/zoradur-traffic-sampler"_s},
        {"tool fails", u"/bin/false"_s},
        {"tool prints a table and then fails", folder.file(u"fails"_s)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = connectionsOf(row.tool, {412});
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->ok());
        EXPECT_FALSE(answer->message().isEmpty());
    }

    QObject context;
    const OpenConnections connections(NettopCommand(ToolPlatform::linuxOS, u"/bin/false"_s));
    const auto destinations = waitFor<QList<OpenDestination>>(
        [&](std::function<void(Result<QList<OpenDestination>>)> done) {
            connections.destinations({412}, &context, std::move(done));
        });
    ASSERT_TRUE(destinations.has_value());
    EXPECT_FALSE(destinations->ok());
}
