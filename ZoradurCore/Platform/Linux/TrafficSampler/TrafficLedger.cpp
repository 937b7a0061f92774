#include "TrafficLedger.h"

#include "Models/Saturating.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zoradur {

namespace {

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
        text.append(QByteArray::number(port));
}

void appendRow(QByteArray &table, const QByteArray &label, const QList<TableColumn> &columns,
               const QString &interfaceName, std::optional<quint64> received,
               std::optional<quint64> sent)
{
    table.append(label);
    for (const TableColumn column : columns) {
        table.append(',');
        switch (column) {
        case TableColumn::interface:
            table.append(interfaceName.toUtf8());
            break;
        case TableColumn::bytesIn:
            if (received) // unknown stays empty, never 0
                table.append(QByteArray::number(*received));
            break;
        case TableColumn::bytesOut:
            if (sent)
                table.append(QByteArray::number(*sent));
            break;
        }
    }
    table.append(",\n");
}

} // namespace

void TrafficLedger::update(const QList<ObservedSocket> &sockets, const QList<qint32> &ended)
{
    for (const qint32 pid : ended)
        m_processes.erase(pid);
    for (auto &[pid, process] : m_processes)
        process.sockets.clear();

    QHash<quint64, Counters> seen;
    seen.reserve(sockets.size());
    for (const ObservedSocket &observed : sockets) {
        seen.insert(observed.socket.cookie,
                    Counters{observed.pid, observed.socket.received.value_or(0),
                             observed.socket.sent.value_or(0)});
        m_processes[observed.pid].sockets.append(observed);
    }

    // A socket gone from the table (closed, or out of the scope now) leaves its last
    // counters with the process that held it, so the process's totals never fall back.
    for (auto previous = m_seen.cbegin(); previous != m_seen.cend(); ++previous) {
        const auto current = seen.constFind(previous.key());
        if (current != seen.cend() && current->pid == previous->pid)
            continue;
        const auto process = m_processes.find(previous->pid);
        if (process == m_processes.end())
            continue;
        process->second.closedReceived =
            saturatingAdd(process->second.closedReceived, previous->received);
        process->second.closedSent = saturatingAdd(process->second.closedSent, previous->sent);
    }
    m_seen = std::move(seen);

    std::erase_if(m_processes, [](const auto &entry) {
        const Process &process = entry.second;
        return process.sockets.isEmpty() && process.closedReceived == 0 && process.closedSent == 0;
    });
}

QByteArray TrafficLedger::table(const QList<TableColumn> &columns,
                                const ProcessNames &processName) const
{
    QByteArray table = header(columns);
    table.reserve(qsizetype(m_seen.size()) * 80 + qsizetype(m_processes.size()) * 40);
    for (const auto &[pid, process] : m_processes) {
        quint64 received = process.closedReceived;
        quint64 sent = process.closedSent;
        for (const ObservedSocket &observed : process.sockets) {
            received = saturatingAdd(received, observed.socket.received.value_or(0));
            sent = saturatingAdd(sent, observed.socket.sent.value_or(0));
        }
        appendRow(table, processLabel(processName(pid), pid), columns, {}, received, sent);
        for (const ObservedSocket &observed : process.sockets) {
            appendRow(table, socketLabel(observed.socket, observed.zone), columns,
                      observed.interfaceName, observed.socket.received, observed.socket.sent);
        }
    }
    return table;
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
    return label.append('.').append(QByteArray::number(pid));
}

} // namespace zoradur
