#include "Models/LocalFiles.h"
#include "Relay/MCPServer.h"
#include "Relay/MCPStdioHost.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur {
namespace {

MCPTool tool(const QString &name, MCPTool::Handler handler)
{
    MCPTool made;
    made.name = name;
    made.title = name;
    made.description = u"A test tool."_s;
    made.inputSchema = {{u"type"_s, u"object"_s}};
    made.annotations = {true, false, true, false};
    made.handler = std::move(handler);
    return made;
}

// A server over a few scripted tools; everything it writes is kept, one message per entry.
class MCPServerTest : public testing::Test
{
protected:
    MCPServerTest()
    {
        const QList<MCPTool> tools{
            tool(u"echo"_s,
                 [](const QJsonObject &arguments, const MCPCallContext &, MCPTool::Completion done) {
                     done(MCPToolOutput::json(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
                 }),
            // Reports twice, then answers on a later turn, after `delay`.
            tool(u"slow"_s,
                 [this](const QJsonObject &arguments, const MCPCallContext &context,
                        MCPTool::Completion done) {
                     context.report(u"one"_s);
                     context.report(u"two"_s);
                     const int delay = arguments.value(u"delay"_s).toInt(20);
                     QTimer::singleShot(delay, &owner, [context, done, arguments] {
                         done(MCPToolOutput::text(context.isCancelled() ? u"cancelled"_s
                                                                       : arguments.value(u"say"_s).toString()));
                     });
                 }),
            tool(u"fail"_s, [](const QJsonObject &, const MCPCallContext &, MCPTool::Completion done) {
                done(MCPToolError{u"Nothing to see."_s});
            }),
            // Succeeds, but a save of the settings was refused meanwhile.
            tool(u"refused"_s,
                 [this](const QJsonObject &, const MCPCallContext &, MCPTool::Completion done) {
                     files.noteRefusedSave();
                     done(MCPToolOutput::text(u"Saved."_s));
                 }),
        };
        server = std::make_unique<MCPServer>(
            u"zoradur"_s, u"Zoradur"_s, u"1.2.3"_s, u"Be careful."_s, tools,
            [this](const QByteArray &message) { written.append(QString::fromUtf8(message)); },
            files);
    }

    // Hands the message over and gives what was written once every call has ended.
    QStringList exchange(const QByteArray &message)
    {
        written.clear();
        server->receive(message);
        bool idle = false;
        server->waitForCalls([&idle] { idle = true; });
        EXPECT_TRUE(test::spinUntil([&idle] { return idle; }));
        return written;
    }

    QObject owner;
    LocalFiles files;
    QStringList written;
    std::unique_ptr<MCPServer> server;
};

TEST_F(MCPServerTest, AnswersMalformedInputWithTheProtocolsErrors)
{
    const QString parseError =
        uR"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"_s;
    const auto invalid = [](const QString &id) -> QString {
        return uR"({"error":{"code":-32600,"message":"Invalid Request"},"id":)"_s + id
            + uR"(,"jsonrpc":"2.0"})"_s;
    };
    const struct
    {
        const char *name;
        QByteArray message;
        QStringList replies;
    } rows[] = {
        {"nothing", "", {}},
        {"blanks", " \t\r ", {}},
        {"a line feed", "\n", {parseError}},
        {"not JSON", "{\"jsonrpc\":", {parseError}},
        {"a bare number", "5", {parseError}},
        {"a bare string", "\"ping\"", {parseError}},
        {"an empty batch", "[]", {invalid(u"null"_s)}},
        {"another version", R"({"jsonrpc":"1.0","id":7,"method":"ping"})", {invalid(u"7"_s)}},
        {"another version, no id", R"({"jsonrpc":"1.0","method":"ping"})", {}},
        {"an id without a method", R"({"jsonrpc":"2.0","id":"x"})", {invalid(u"\"x\""_s)}},
        {"a method that is no text", R"({"jsonrpc":"2.0","id":3,"method":4})", {invalid(u"3"_s)}},
        {"a reply of the client", R"({"jsonrpc":"2.0","id":1,"result":{}})", {}},
        {"a notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}},
        {"no such method", R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})",
         {uR"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":1,"jsonrpc":"2.0"})"_s}},
        {"a tool of no name",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"arguments":[]}})",
         {uR"({"error":{"code":-32602,"message":"Unknown tool: missing name"},"id":1,"jsonrpc":"2.0"})"_s}},
        {"a missing tool before its wrong arguments",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"nope","arguments":3}})",
         {uR"({"error":{"code":-32602,"message":"Unknown tool: nope"},"id":1,"jsonrpc":"2.0"})"_s}},
        {"arguments that are null",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":null}})",
         {uR"({"error":{"code":-32602,"message":"Tool arguments must be an object"},"id":1,"jsonrpc":"2.0"})"_s}},
        {"a batch of notifications", R"([{"jsonrpc":"2.0","method":"a"},{"jsonrpc":"2.0","method":"b"}])", {}},
        {"a batch with a ping and a notification",
         R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"a"}])",
         {uR"([{"id":1,"jsonrpc":"2.0","result":{}}])"_s}},
        {"a batch with a number and another version",
         R"([5,{"jsonrpc":"1.0","method":"ping"}])",
         {u"["_s + invalid(u"null"_s) + u","_s + invalid(u"null"_s) + u"]"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exchange(row.message), row.replies);
    }
}

TEST_F(MCPServerTest, NegotiatesTheVersionAndListsItsTools)
{
    const QString initialize =
        uR"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"instructions":"Be careful.","protocolVersion":"%1","serverInfo":{"name":"zoradur","title":"Zoradur","version":"1.2.3"}}})"_s;
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"),
              QStringList{initialize.arg(u"2025-06-18"_s)});
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"1999-01-01"}})"),
              QStringList{initialize.arg(u"2025-11-25"_s)});
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})"),
              QStringList{initialize.arg(u"2025-11-25"_s)});

    const QStringList listed = exchange(R"({"jsonrpc":"2.0","id":"l","method":"tools/list"})");
    ASSERT_EQ(listed.size(), 1);
    const QJsonArray tools =
        QJsonDocument::fromJson(listed[0].toUtf8()).object()[u"result"_s][u"tools"_s].toArray();
    ASSERT_EQ(tools.size(), 4);
    EXPECT_EQ(tools[0][u"name"_s], u"echo"_s) << "in the catalogue's order";
    EXPECT_EQ(tools[3][u"name"_s], u"refused"_s);
    EXPECT_EQ(tools[0][u"annotations"_s].toObject(),
              (QJsonObject{{u"title"_s, u"echo"_s},
                           {u"readOnlyHint"_s, true},
                           {u"destructiveHint"_s, false},
                           {u"idempotentHint"_s, true},
                           {u"openWorldHint"_s, false}}));
}

TEST_F(MCPServerTest, CallsAToolAndTurnsWhatItGivesIntoAResult)
{
    // Keys come out sorted at every level, the slash unescaped.
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"z":"a/b","a":{"y":1,"b":2}}}})"),
              QStringList{uR"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"{\"a\":{\"b\":2,\"y\":1},\"z\":\"a/b\"}","type":"text"}],"structuredContent":{"a":{"b":2,"y":1},"z":"a/b"}}})"_s});
    // Without arguments the tool receives an empty object.
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo"}})"),
              QStringList{uR"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"{}","type":"text"}],"structuredContent":{}}})"_s});
    // A tool's failure is a result, not a protocol error.
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"fail"}})"),
              QStringList{uR"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"Nothing to see.","type":"text"}],"isError":true}})"_s});
    // A refused save of the settings replaces what the tool said.
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"refused"}})"),
              QStringList{uR"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"Nothing was changed. preferences.json was saved by a newer Zoradur than this one; update the command line.","type":"text"}],"isError":true}})"_s});
}

TEST_F(MCPServerTest, ReportsProgressOnlyWhenAskedAndBeforeTheReply)
{
    const QStringList reported = exchange(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow","arguments":{"say":"done"},"_meta":{"progressToken":5}}})");
    ASSERT_EQ(reported.size(), 3);
    EXPECT_EQ(reported[0], uR"({"jsonrpc":"2.0","method":"notifications/progress","params":{"message":"one","progress":1,"progressToken":5}})"_s);
    EXPECT_EQ(reported[1], uR"({"jsonrpc":"2.0","method":"notifications/progress","params":{"message":"two","progress":2,"progressToken":5}})"_s);
    EXPECT_TRUE(reported[2].startsWith(uR"({"id":1,"jsonrpc":"2.0","result")"_s));

    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow","arguments":{"say":"done"}}})").size(),
              1);
}

TEST_F(MCPServerTest, ACancelledCallIsNeverAnswered)
{
    written.clear();
    server->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow","arguments":{"delay":100}}})");
    server->receive(R"({"jsonrpc":"2.0","id":"1","method":"tools/call","params":{"name":"slow","arguments":{"delay":100,"say":"string"}}})");
    // The number id is cancelled; the string id with the same digits is another request.
    server->receive(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})");
    server->receive(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})");
    bool idle = false;
    server->waitForCalls([&idle] { idle = true; });
    ASSERT_TRUE(test::spinUntil([&] { return idle; }));
    ASSERT_TRUE(test::spinUntil([&] { return written.size() == 1; }));
    test::spinUntil([] { return false; }, 200ms);
    ASSERT_EQ(written.size(), 1) << written.join(u'\n').toStdString();
    EXPECT_TRUE(written[0].startsWith(uR"({"id":"1","jsonrpc":"2.0")"_s));
    EXPECT_TRUE(written[0].contains(u"string"_s));
}

TEST_F(MCPServerTest, ABatchAnswersInItsOwnOrderOnceEveryCallHasEnded)
{
    const QStringList replies = exchange(
        R"([{"jsonrpc":"2.0","id":"a","method":"tools/call","params":{"name":"slow","arguments":{"delay":80,"say":"first"}}},)"
        R"({"jsonrpc":"2.0","id":"b","method":"tools/call","params":{"name":"slow","arguments":{"delay":5,"say":"second"}}}])");
    ASSERT_EQ(replies.size(), 1);
    const QJsonArray batch = QJsonDocument::fromJson(replies[0].toUtf8()).array();
    ASSERT_EQ(batch.size(), 2);
    EXPECT_EQ(batch[0][u"id"_s], u"a"_s);
    EXPECT_EQ(batch[1][u"id"_s], u"b"_s);
}

TEST(MCPToolResults, StructuredContentOnlyForAJsonObject)
{
    const auto structured = [](const QByteArray &bytes) {
        return MCPTool::result(MCPToolOutput::json(bytes)).contains(u"structuredContent"_s);
    };
    EXPECT_TRUE(structured(R"({"a":1})"));
    EXPECT_FALSE(structured("[1,2]"));
    EXPECT_FALSE(structured("5"));
    EXPECT_FALSE(structured(""));
    EXPECT_FALSE(structured("{\"a\":\"\xff\"}")) << "ill-formed UTF-8";
    EXPECT_EQ(MCPTool::result(MCPToolOutput::json("{\"a\":\"\xff\"}"))[u"content"_s][0][u"text"_s],
              u"{\"a\":\"\uFFFD\"}"_s);
    const QJsonObject text = MCPTool::result(MCPToolOutput::text(u"{\"a\":1}"_s));
    EXPECT_FALSE(text.contains(u"structuredContent"_s)) << "a text is never parsed";
    EXPECT_FALSE(text.contains(u"isError"_s));

    MCPTool untitled;
    untitled.name = u"x"_s;
    EXPECT_EQ(untitled.listing()[u"title"_s], u""_s);
    EXPECT_EQ(untitled.listing()[u"annotations"_s][u"title"_s], u""_s);
}

TEST(MCPLineSplitter, CutsLinesDropsCarriageReturnsAndSkipsOverlongOnes)
{
    using Item = MCPLineSplitter::Item;
    MCPLineSplitter splitter(8);
    EXPECT_EQ(splitter.push("{\"a\"\r\n{"), (QList<Item>{QByteArray("{\"a\"")}));
    EXPECT_EQ(splitter.push("}\n\n"), (QList<Item>{QByteArray("{}"), QByteArray()}));
    // Nine bytes without their end: reported once, then skipped up to the line feed.
    EXPECT_EQ(splitter.push("123456789"), (QList<Item>{MCPLineSplitter::TooLong{}}));
    EXPECT_EQ(splitter.push("0000\nok"), (QList<Item>{}));
    EXPECT_EQ(splitter.finish(), (QList<Item>{QByteArray("ok")}));
    // Eight bytes and a carriage return fit.
    EXPECT_EQ(splitter.push("12345678\r\n"), (QList<Item>{QByteArray("12345678")}));
}

} // namespace
} // namespace zoradur
