#include "TrafficLedger.h"

#include "Models/Saturating.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zoradur {

namespace {

// A table of thousands of rows is mostly numbers: they are written straight into it.
template<typename Text, typename Integer>
void appendNumber(Text &text, Integer value)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text.append(digits, end - digits);
}

bool isZero(const quint8 *bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

void appendEndpoint(QByteArray &text, const std::array<quint8, 16> &address, quint16 port,
                    bool isIPv6, const QString &zone)
{
    const size_t length = isIPv6 ? 16 : 4;
    if (isZero(address.data(), length)) {
        text.append('*');
    } else {
        char buffer[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(isIPv6 ? AF_INET6 : AF_INET, address.data(), buffer, sizeof buffer);
        text.append(buffer);
        const bool isLinkLocal = isIPv6 && address[0] == 0xfe && (address[1] & 0xc0) == 0x80;
        if (isLinkLocal && !zone.isEmpty())
            text.append('%').append(zone.toUtf8());
    }
    text.append(isIPv6 ? '.' : ':');
    if (port == 0)
        text.append('*');
    else
        appendNumber(text, port);
}

// The interface names of a table's rows in UTF-8: a few names over many rows.
class InterfaceNames
{
public:
    const QByteArray &utf8(const QString &name)
    {
        if (name != m_name) {
            m_name = name;
            m_utf8 = name.toUtf8();
        }
        return m_utf8;
    }

private:
    QString m_name;
    QByteArray m_utf8;
};

// The table's text, written through a pointer into storage made large enough for each row
// before it is written: a table is thousands of short appends.
class TableText
{
public:
    explicit TableText(qsizetype expected) { m_text.resize(std::max<qsizetype>(expected, 256)); }

    // Room for a row of at most `length` bytes.
    void reserveRow(qsizetype length)
    {
        if (m_text.size() - m_length < length)
            m_text.resize(std::max(m_text.size() * 2, m_length + length));
        m_out = m_text.data() + m_length;
    }
    void append(char byte) { *m_out++ = byte; }
    void append(const char *bytes, qsizetype length)
    {
        std::memcpy(m_out, bytes, size_t(length));
        m_out += length;
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    // Ends the row reserved last.
    void endRow() { m_length = m_out - m_text.constData(); }

    QByteArray take()
    {
        m_text.truncate(m_length);
        return std::move(m_text);
    }

private:
    QByteArray m_text;
    qsizetype m_length = 0;
    char *m_out = nullptr;
};

void appendRow(TableText &table, const QByteArray &label, const QList<TableColumn> &columns,
               const QByteArray &interfaceName, std::optional<quint64> received,
               std::optional<quint64> sent)
{
    // Each column adds a comma and at most a name or 20 digits; the row ends with ",\n".
    table.reserveRow(label.size() + columns.size() * (interfaceName.size() + 21) + 2);
    table.append(label);
    for (const TableColumn column : columns) {
        table.append(',');
        switch (column) {
        case TableColumn::interface:
            table.append(interfaceName);
            break;
        case TableColumn::bytesIn:
            if (received) // unknown stays empty, never 0
                appendNumber(table, *received);
            break;
        case TableColumn::bytesOut:
            if (sent)
                appendNumber(table, *sent);
            break;
        }
    }
    table.append(",\n", 2);
    table.endRow();
}

} // namespace

void TrafficLedger::update(const std::vector<ObservedSocket> &sockets, const QList<qint32> &ended)
{
    for (const qint32 pid : ended) {
        if (m_processes.erase(pid) != 0)
            ++m_processesErased;
    }
    for (auto &[pid, process] : m_processes) {
        std::swap(process.sockets, process.lastSockets);
        process.sockets.clear();
    }

    // The sockets are updated in place, and those this refresh did not see are swept after:
    // a busy machine's thousands of sockets mostly stay from one refresh to the next.
    ++m_generation;
    struct Left
    {
        qint32 pid;
        quint64 received;
        quint64 sent;
    };
    std::vector<Left> left;
    size_t seenNow = 0;
    // A refresh mostly lists the sockets of the last one in the same order: each is looked
    // for first where it was then, which spares the hash table's walk, and the states to come
    // are fetched ahead.
    std::vector<SocketState *> order;
    order.reserve(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i) {
        const ObservedSocket &observed = sockets[i];
        if (i + prefetchDistance < m_lastOrder.size())
            __builtin_prefetch(m_lastOrder[i + prefetchDistance]);
        SocketState *hint = i < m_lastOrder.size() ? m_lastOrder[i] : nullptr;
        bool isNew = false;
        if (!hint || hint->cookie != observed.socket.cookie) {
            const auto emplaced = m_seen.try_emplace(observed.socket.cookie);
            hint = &emplaced.first->second;
            isNew = emplaced.second;
            hint->cookie = observed.socket.cookie;
        }
        SocketState &state = *hint;
        order.push_back(hint);
        if (state.generation != m_generation)
            ++seenNow;
        if (!isNew && state.generation != m_generation
            && (state.pid != observed.pid || observed.socket.received.value_or(0) < state.received
                || observed.socket.sent.value_or(0) < state.sent)) {
            // Another process holds it now, or its counters began again (the kernel's counters
            // of a socket that went quiet are dropped and made anew at its next packet): what
            // it moved so far stays with the process that held it.
            left.push_back(Left{state.pid, state.received, state.sent});
        }
        // What the socket's row shows changed.
        bool changed = isNew || state.reportedReceived != observed.socket.received
            || state.reportedSent != observed.socket.sent;
        if (isNew || !hasEndpoints(state.endpoints, observed)) {
            state.label = socketLabel(observed.socket, observed.zone);
            state.endpoints = endpointsOf(observed);
            changed = true;
        }
        if (state.interfaceName != observed.interfaceName) {
            state.interfaceName = observed.interfaceName;
            changed = true;
        }
        state.pid = observed.pid;
        state.generation = m_generation;
        state.reportedReceived = observed.socket.received;
        state.reportedSent = observed.socket.sent;
        state.received = observed.socket.received.value_or(0);
        state.sent = observed.socket.sent.value_or(0);
        // The process found for the socket last time, unless processes left the map since.
        if (!state.process || state.processesErased != m_processesErased
            || state.processPid != observed.pid) {
            state.process = &m_processes[observed.pid];
            state.processPid = observed.pid;
            state.processesErased = m_processesErased;
        }
        state.process->sockets.push_back(&state);
        state.process->changed = state.process->changed || changed;
    }

    // A socket gone from the table (closed, or out of the scope now) leaves its last
    // counters with the process that held it, so the process's totals never fall back.
    // Mostly none did, and then there is nothing to sweep.
    m_lastOrder = std::move(order);
    for (auto entry = m_seen.begin(); seenNow != m_seen.size() && entry != m_seen.end();) {
        const SocketState &state = entry->second;
        if (state.generation == m_generation) {
            ++entry;
            continue;
        }
        left.push_back(Left{state.pid, state.received, state.sent});
        entry = m_seen.erase(entry);
    }
    for (const Left &socket : left) {
        const auto process = m_processes.find(socket.pid);
        if (process == m_processes.end())
            continue;
        process->second.closedReceived =
            saturatingAdd(process->second.closedReceived, socket.received);
        process->second.closedSent = saturatingAdd(process->second.closedSent, socket.sent);
        process->second.changed = true;
    }
    // A socket gone, come or moved changes its process's rows too.
    for (auto &[pid, process] : m_processes) {
        if (process.sockets != process.lastSockets)
            process.changed = true;
    }

    const auto isEmpty = [](const auto &entry) {
        const Process &process = entry.second;
        return process.sockets.empty() && process.closedReceived == 0 && process.closedSent == 0;
    };
    if (std::erase_if(m_processes, isEmpty) != 0)
        ++m_processesErased;
}

QByteArray TrafficLedger::table(const QList<TableColumn> &columns,
                                const ProcessNames &processName) const
{
    TableText table(qsizetype(m_seen.size()) * 80 + qsizetype(m_processes.size()) * 40);
    const QByteArray head = header(columns);
    table.reserveRow(head.size());
    table.append(head);
    table.endRow();
    const bool sameColumns = columns == m_rowColumns;
    m_rowColumns = columns;
    InterfaceNames interfaceNames;
    for (const auto &[pid, process] : m_processes) {
        if (!process.changed && sameColumns) {
            table.reserveRow(process.rows.size());
            table.append(process.rows);
            table.endRow();
            continue;
        }
        quint64 received = process.closedReceived;
        quint64 sent = process.closedSent;
        for (const SocketState *socket : process.sockets) {
            received = saturatingAdd(received, socket->received);
            sent = saturatingAdd(sent, socket->sent);
        }
        // A process keeps its name for as long as it is in the table.
        if (process.label.isEmpty())
            process.label = processLabel(processName(pid), pid);
        TableText rows(qsizetype(process.sockets.size() + 1) * 80);
        appendRow(rows, process.label, columns, {}, received, sent);
        for (const SocketState *socket : process.sockets) {
            appendRow(rows, socket->label, columns, interfaceNames.utf8(socket->interfaceName),
                      socket->reportedReceived, socket->reportedSent);
        }
        process.rows = rows.take();
        process.changed = false;
        table.reserveRow(process.rows.size());
        table.append(process.rows);
        table.endRow();
    }
    return table.take();
}

QByteArray TrafficLedger::header(const QList<TableColumn> &columns)
{
    QByteArray header;
    for (const TableColumn column : columns) {
        header.append(',');
        switch (column) {
        case TableColumn::interface:
            header.append("interface");
            break;
        case TableColumn::bytesIn:
            header.append("bytes_in");
            break;
        case TableColumn::bytesOut:
            header.append("bytes_out");
            break;
        }
    }
    return header.append(",\n");
}

QByteArray TrafficLedger::socketLabel(const InetSocket &socket, const QString &zone)
{
    const bool isIPv6 = socket.family == AF_INET6;
    QByteArray label = socket.protocol == IPPROTO_UDP ? "udp" : "tcp";
    label.append(isIPv6 ? "6 " : "4 ");
    appendEndpoint(label, socket.localAddress, socket.localPort, isIPv6, zone);
    label.append("<->");
    appendEndpoint(label, socket.remoteAddress, socket.remotePort, isIPv6, zone);
    return label;
}

QByteArray TrafficLedger::processLabel(const QString &name, qint32 pid)
{
    QByteArray label = name.toUtf8();
    for (char &byte : label) {
        if (byte == ',' || (byte >= 0 && byte < 0x20) || byte == 0x7f)
            byte = '_';
    }
    label.replace("<->", "<_>");
    label.append('.');
    appendNumber(label, pid);
    return label;
}

bool TrafficLedger::hasEndpoints(const Endpoints &endpoints, const ObservedSocket &observed)
{
    const InetSocket &socket = observed.socket;
    return endpoints.family == socket.family && endpoints.protocol == socket.protocol
        && endpoints.localPort == socket.localPort && endpoints.remotePort == socket.remotePort
        && endpoints.localAddress == socket.localAddress
        && endpoints.remoteAddress == socket.remoteAddress && endpoints.zone == observed.zone;
}

TrafficLedger::Endpoints TrafficLedger::endpointsOf(const ObservedSocket &observed)
{
    const InetSocket &socket = observed.socket;
    return Endpoints{socket.family,    socket.protocol,   socket.localAddress, socket.remoteAddress,
                     socket.localPort, socket.remotePort, observed.zone};
}

} // namespace zoradur
