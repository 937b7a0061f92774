#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <variant>

namespace zoradur {

class MCPServer;

// Cuts the protocol's standard input into messages: one per line, split at "\n", a "\r"
// before it dropped. A line longer than the limit is never held whole: it is reported once
// and skipped up to its end.
class MCPLineSplitter
{
public:
    static constexpr qsizetype lineLimit = 16 * 1024 * 1024;

    struct TooLong
    {
        bool operator==(const TooLong &) const = default;
    };
    using Item = std::variant<QByteArray, TooLong>;

    explicit MCPLineSplitter(qsizetype limit = lineLimit)
        : m_limit(limit)
    {
    }

    [[nodiscard]] QList<Item> push(const QByteArray &bytes);
    // The end of input: a last line without its line feed.
    [[nodiscard]] QList<Item> finish();

private:
    qsizetype m_limit;
    QByteArray m_line;
    bool m_skipping = false;
};

// The `mcp` verb's transport: the server's messages over standard input and output, one JSON
// text per line. Output carries the protocol alone and no message is ever logged. At the end
// of input it waits for the calls still running, then says it has finished.
class MCPStdioHost : public QObject
{
    Q_OBJECT

public:
    MCPStdioHost(int input, int output, QObject *parent = nullptr);
    ~MCPStdioHost() override;

    // Starts reading into the server; the server must outlive the host's reading.
    void serve(MCPServer &server);
    // One message, followed by a line feed. A closed output drops it.
    void write(const QByteArray &message);

Q_SIGNALS:
    // Input ended and no call runs any more.
    void finished();

private:
    void readInput();
    void deliver(const QList<MCPLineSplitter::Item> &items);
    void endOfInput();

    int m_input;
    int m_output;
    bool m_outputClosed = false;
    MCPServer *m_server = nullptr;
    MCPLineSplitter m_splitter;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zoradur
