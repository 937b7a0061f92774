#include "MCPStdioHost.h"

#include "MCPServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QList<MCPLineSplitter::Item> MCPLineSplitter::push(const QByteArray &bytes)
{
    QList<Item> items;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (!m_skipping) {
            m_line.append(bytes.constData() + from, stop - from);
            // The terminating "\r" is not part of the limit.
            const qsizetype counted =
                m_line.endsWith('\r') && end >= 0 ? m_line.size() - 1 : m_line.size();
            if (counted > m_limit) {
                m_line.clear();
                m_skipping = true;
                items.append(TooLong{});
            }
        }
        if (end < 0)
            break;
        if (!m_skipping) {
            if (m_line.endsWith('\r'))
                m_line.chop(1);
            items.append(std::exchange(m_line, {}));
        }
        m_skipping = false;
        from = end + 1;
    }
    return items;
}

QList<MCPLineSplitter::Item> MCPLineSplitter::finish()
{
    QList<Item> items;
    if (!m_skipping && !m_line.isEmpty())
        items.append(std::exchange(m_line, {}));
    m_line.clear();
    m_skipping = false;
    return items;
}

MCPStdioHost::MCPStdioHost(int input, int output, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_output(output)
{
    // An agent that goes away closes the pipe: writes fail with EPIPE instead of killing us.
    std::signal(SIGPIPE, SIG_IGN);
}

MCPStdioHost::~MCPStdioHost() = default;

void MCPStdioHost::serve(MCPServer &server)
{
    m_server = &server;
    m_notifier = std::make_unique<QSocketNotifier>(m_input, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &MCPStdioHost::readInput);
}

void MCPStdioHost::write(const QByteArray &message)
{
    if (m_outputClosed)
        return;
    QByteArray line = message;
    line.append('\n');
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(m_output, line.constData() + written,
                                      size_t(line.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            m_outputClosed = true;
            return;
        }
        written += count;
    }
}

void MCPStdioHost::readInput()
{
    char buffer[65536];
    ssize_t count = 0;
    do {
        count = ::read(m_input, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (count <= 0)
        return endOfInput();
    deliver(m_splitter.push(QByteArray(buffer, count)));
}

void MCPStdioHost::deliver(const QList<MCPLineSplitter::Item> &items)
{
    for (const MCPLineSplitter::Item &item : items) {
        if (const auto *line = std::get_if<QByteArray>(&item)) {
            m_server->receive(*line);
            continue;
        }
        // Too long to be read: the same answer as text that does not parse.
        write(QJsonDocument(QJsonObject{
                                {u"error"_s, QJsonObject{{u"code"_s, -32700},
                                                         {u"message"_s, u"Parse error"_s}}},
                                {u"id"_s, QJsonValue()},
                                {u"jsonrpc"_s, u"2.0"_s},
                            })
                  .toJson(QJsonDocument::Compact));
    }
}

void MCPStdioHost::endOfInput()
{
    // Called from the notifier's own signal: it goes once that has returned.
    m_notifier->setEnabled(false);
    m_notifier.release()->deleteLater();
    deliver(m_splitter.finish());
    m_server->waitForCalls([this] { Q_EMIT finished(); });
}

} // namespace zoradur
