// An agent's standard input reaches the protocol server unfiltered: any bytes, cut into lines,
// must give replies that are JSON, and every call must end.
#include "Models/LocalFiles.h"
#include "Relay/MCPServer.h"
#include "Relay/MCPStdioHost.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz-mcp-receive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static LocalFiles files;

    MCPTool echo;
    echo.name = QStringLiteral("echo");
    echo.handler = [](const QJsonObject &arguments, const MCPCallContext &context,
                      MCPTool::Completion done) {
        context.report(QStringLiteral("working"));
        QTimer::singleShot(0, [arguments, done] {
            done(MCPToolOutput::json(QJsonDocument(arguments).toJson()));
        });
    };
    bool malformed = false;
    MCPServer server(QStringLiteral("fuzz"), QStringLiteral("Fuzz"), QStringLiteral("1"), {},
                     {echo},
                     [&malformed](const QByteArray &message) {
                         QJsonParseError error{};
                         QJsonDocument::fromJson(message, &error);
                         malformed = malformed || error.error != QJsonParseError::NoError;
                     },
                     files);
    MCPLineSplitter splitter(4096);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<MCPLineSplitter::Item> items = splitter.push(bytes);
    items += splitter.finish();
    for (const MCPLineSplitter::Item &item : items) {
        if (const auto *line = std::get_if<QByteArray>(&item))
            server.receive(*line);
    }
    bool idle = false;
    server.waitForCalls([&idle] { idle = true; });
    for (int turn = 0; turn < 1000 && !idle; ++turn)
        QCoreApplication::processEvents();
    if (!idle || malformed)
        std::abort();
    return 0;
}
