#include "NettopTableReader.h"

#include "NettopFields.h"
#include "RouteClassification.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr QStringView socketMarkText = u"<->";

} // namespace

NettopTableReader::NettopTableReader(const ProxyRouting &proxies, const InterfaceKinds &kinds)
    : m_proxies(proxies)
    , m_kinds(kinds)
{ }

void NettopTableReader::append(QByteArrayView bytes, const SampleHandler &onSample)
{
    m_buffer.append(bytes);
    // Bytes before m_searched hold no line feed: only the new ones are searched.
    const qsizetype newFeed = QByteArrayView(m_buffer).sliced(m_searched).lastIndexOf('\n');
    if (newFeed < 0) {
        m_searched = m_buffer.size();
        return;
    }
    const qsizetype lastFeed = m_searched + newFeed;
    // The complete lines are decoded together; each line is decoded on its own all the same,
    // since a line feed never occurs inside a UTF-8 sequence.
    const QString lines = QString::fromUtf8(QByteArrayView(m_buffer).first(lastFeed));
    for (const QStringView line : QStringView(lines).tokenize(u'\n'))
        takeLine(line.trimmed(), onSample);
    // Only the unfinished line is moved, once per read.
    m_buffer.remove(0, lastFeed + 1);
    m_searched = m_buffer.size();
}

void NettopTableReader::takeLine(QStringView line, const SampleHandler &onSample)
{
    const nettop::RowScan scan = nettop::scanRow(line);
    if (scan.isHeader) {
        const qsizetype previousSize = m_rows.size();
        takeConnections();
        if (m_headerSeen)
            onSample(std::exchange(m_rows, {}));
        m_rows.clear();
        m_rows.reserve(previousSize);
        m_connections.clear();
        m_skip = false;
        m_headerSeen = true;
        return;
    }
    parseRow(line, scan);
}

void NettopTableReader::parseRow(QStringView line, const nettop::RowScan &scan)
{
    const nettop::Fields<4> &fields = scan.fields;
    const QStringView label = fields.first[0];
    const bool isSocket =
        scan.socketMark >= 0 && scan.socketMark + socketMarkText.size() <= label.size();
    if (fields.count < 4) {
        if (!line.isEmpty() && !isSocket)
            m_skip = true;
        return;
    }
    const std::optional<quint64> received = nettop::parseCount(fields.first[2]);
    const std::optional<quint64> sent = nettop::parseCount(fields.first[3]);

    if (isSocket) {
        if (m_skip || m_rows.isEmpty() || !received || !sent)
            return;
        const QStringView interfaceName = fields.first[1];
        m_connections.append(ConnectionTraffic{label.toString(),
                                               socketRoute(label, scan.socketMark, interfaceName),
                                               interfaceText(interfaceName), *received, *sent});
        return;
    }

    const std::optional<nettop::ProcessLabel> process = nettop::parseProcessLabel(label);
    if (!received || !sent || !process) {
        m_skip = true;
        return;
    }
    takeConnections();
    m_rows.append(ProcessTraffic{process->pid, process->name.toString(), *received, *sent, {}});
    m_skip = false;
}

TrafficRoute NettopTableReader::socketRoute(QStringView socket, qsizetype socketMark,
                                            QStringView interfaceName) const
{
    const QStringView beforeMark = socket.first(socketMark);
    const qsizetype space = beforeMark.indexOf(u' ');
    if (space < 0)
        return TrafficRoute::internet;
    const bool isIPv6 = beforeMark.first(space).endsWith(u'6');
    const SocketEndpoint local = parseSocketEndpoint(beforeMark.sliced(space + 1), isIPv6);
    const SocketEndpoint remote =
        parseSocketEndpoint(socket.sliced(socketMark + socketMarkText.size()), isIPv6);
    return classifyRoute(m_proxies, m_kinds, remote.address, remote.port, local.port,
                         interfaceName);
}

void NettopTableReader::takeConnections()
{
    if (m_connections.isEmpty())
        return;
    // Sized once, rather than grown socket by socket.
    m_rows.last().connections =
        QList<ConnectionTraffic>(m_connections.cbegin(), m_connections.cend());
    m_connections.clear();
}

QString NettopTableReader::interfaceText(QStringView name)
{
    if (name != m_lastInterface)
        m_lastInterface = name.toString();
    return m_lastInterface;
}

} // namespace zoradur
