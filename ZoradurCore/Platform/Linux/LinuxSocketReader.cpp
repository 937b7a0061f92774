#include "LinuxSocketReader.h"

#include "Platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The kernel's TCP states, by their number in the tables.
constexpr std::array<const char *, 12> tcpStates{
        "",          "ESTABLISHED", "SYN_SENT", "SYN_RECV",  "FIN_WAIT1", "FIN_WAIT2",
        "TIME_WAIT", "CLOSE",       "CLOSE_WAIT", "LAST_ACK", "LISTEN",    "CLOSING"};

// "0100007F:0016" or a 32-digit IPv6 address and a port: the address as the kernel keeps it,
// 32-bit words in host (little-endian) order.
std::optional<std::pair<QHostAddress, quint16>> address(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon != 8 && colon != 32)
        return std::nullopt;
    bool ok = false;
    const quint16 port = text.sliced(colon + 1).toByteArray().toUShort(&ok, 16);
    if (!ok || text.size() - colon - 1 != 4)
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    for (qsizetype word = 0; word < colon / 8; ++word) {
        const quint32 value = text.sliced(word * 8, 8).toByteArray().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        for (int i = 0; i < 4; ++i)
            bytes[size_t(word * 4 + i)] = quint8(value >> (8 * i));
    }
    if (colon == 8)
        return std::pair(QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16
                                      | quint32(bytes[2]) << 8 | bytes[3]),
                         port);
    Q_IPV6ADDR six;
    std::copy(bytes.begin(), bytes.end(), six.c);
    return std::pair(QHostAddress(six), port);
}

QString endpointText(const QHostAddress &host, quint16 port)
{
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
        ? u'[' + host.toString() + u']'
        : host.toString();
    return text + u':' + QString::number(port);
}

} // namespace

LinuxSocketReader::LinuxSocketReader(QString procRoot)
    : m_procRoot(std::move(procRoot))
{
}

QList<LinuxSocketReader::Row> LinuxSocketReader::parseTable(const QByteArray &text, bool tcp)
{
    QList<Row> rows;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 10)
            continue;
        const auto local = address(fields.at(1));
        const auto remote = address(fields.at(2));
        bool ok = false;
        const uint state = fields.at(3).toUInt(&ok, 16);
        const quint64 inode = fields.at(9).toULongLong(&ok);
        if (!local || !remote || !ok || inode == 0)
            continue;
        Row row;
        row.local = endpointText(local->first, local->second);
        if (remote->second != 0)
            row.remote = endpointText(remote->first, remote->second);
        if (tcp && state < tcpStates.size())
            row.state = QString::fromLatin1(tcpStates[state]);
        row.inode = inode;
        rows.append(row);
    }
    return rows;
}

QList<SocketDestination> LinuxSocketReader::readNow(const QList<qint32> &pids,
                                                    const QString &procRoot, Date date)
{
    // Each process's socket inodes first: the tables are read only when one has any.
    QHash<quint64, QList<qint32>> owners;
    QHash<qint32, QString> names;
    for (const qint32 pid : pids) {
        const QString folder = procRoot + u'/' + QString::number(pid);
        const QDir fds(folder + u"/fd"_s);
        const QStringList entries = fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString target = QFile::symLinkTarget(fds.filePath(entry));
            const qsizetype start = target.indexOf(u"socket:["_s);
            if (start < 0)
                continue;
            const quint64 inode = QStringView(target).sliced(start + 8).chopped(1).toULongLong();
            if (inode != 0 && !owners.value(inode).contains(pid))
                owners[inode].append(pid);
        }
        QFile comm(folder + u"/comm"_s);
        if (comm.open(QIODevice::ReadOnly))
            names.insert(pid, QString::fromUtf8(comm.readAll().trimmed()));
    }
    QList<SocketDestination> sockets;
    if (owners.isEmpty())
        return sockets;
    static const struct
    {
        const char *file;
        const char *transport;
        bool tcp;
    } tables[]{{"tcp", "TCP", true}, {"tcp6", "TCP", true}, {"udp", "UDP", false},
               {"udp6", "UDP", false}};
    for (const auto &table : tables) {
        QFile file(procRoot + u"/net/"_s + QString::fromLatin1(table.file));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const Row &row : parseTable(file.readAll(), table.tcp)) {
            for (const qint32 pid : owners.value(row.inode)) {
                sockets.append({pid, names.value(pid), QString::fromLatin1(table.transport),
                                row.remote ? row.local + u"->"_s + *row.remote : row.local,
                                row.state, date});
            }
        }
    }
    return sockets;
}

void LinuxSocketReader::read(const QList<qint32> &pids, QObject *context, Done done)
{
    const QPointer<QObject> receiver(context);
    QObject *courier = &m_courier;
    m_queue.async([pids, receiver, courier, done = std::move(done), root = m_procRoot] {
        QList<SocketDestination> sockets = readNow(pids, root, SystemClock().now());
        QMetaObject::invokeMethod(
                courier,
                [receiver, done, sockets = std::move(sockets)] {
                    if (receiver)
                        done(Result<QList<SocketDestination>>(sockets));
                },
                Qt::QueuedConnection);
    });
}

} // namespace zoradur
