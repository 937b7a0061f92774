#include "NettopTableReader.h"

#include "NettopFields.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr QStringView socketMark = u"<->";
constexpr QStringView headerMark = u",bytes_in,bytes_out,";

} // namespace

NettopTableReader::NettopTableReader(const ProxyRouting &proxies, const InterfaceKinds &kinds)
    : m_proxies(proxies)
    , m_kinds(kinds)
{ }

void NettopTableReader::append(QByteArrayView bytes, const SampleHandler &onSample)
{
    m_buffer.append(bytes);
    qsizetype lineStart = 0;
    for (;;) {
        const qsizetype feed = m_buffer.indexOf('\n', std::max(lineStart, m_searched));
        if (feed < 0)
            break;
        const QString line = QString::fromUtf8(m_buffer.constData() + lineStart, feed - lineStart);
        takeLine(QStringView(line).trimmed(), onSample);
        lineStart = feed + 1;
    }
    // Only the unfinished line is moved, once per read.
    m_buffer.remove(0, lineStart);
    m_searched = m_buffer.size();
}

void NettopTableReader::takeLine(QStringView line, const SampleHandler &onSample)
{
    if (line.contains(headerMark)) {
        if (m_headerSeen)
            onSample(std::exchange(m_rows, {}));
        m_rows.clear();
        m_skip = false;
        m_headerSeen = true;
        return;
    }
    parseRow(line, m_rows, m_skip, m_proxies, m_kinds);
}

void NettopTableReader::parseRow(QStringView line, QList<ProcessTraffic> &rows, bool &skip,
                                 const ProxyRouting &proxies, const InterfaceKinds &kinds)
{
    const nettop::Fields<4> fields = nettop::splitFields<4>(line);
    const QStringView label = fields.first[0];
    const bool isSocket = label.contains(socketMark);
    if (fields.count < 4) {
        if (!line.isEmpty() && !isSocket)
            skip = true;
        return;
    }
    const std::optional<quint64> received = nettop::parseCount(fields.first[2]);
    const std::optional<quint64> sent = nettop::parseCount(fields.first[3]);

    if (isSocket) {
        if (skip || rows.isEmpty() || !received || !sent)
            return;
        const QStringView interfaceName = fields.first[1];
        rows.last().connections.append(
            ConnectionTraffic{label.toString(), socketRoute(label, interfaceName, proxies, kinds),
                              interfaceName.toString(), *received, *sent});
        return;
    }

    const std::optional<nettop::ProcessLabel> process = nettop::parseProcessLabel(label);
    if (!received || !sent || !process) {
        skip = true;
        return;
    }
    rows.append(ProcessTraffic{process->pid, process->name.toString(), *received, *sent, {}});
    skip = false;
}

TrafficRoute NettopTableReader::socketRoute(QStringView socket, QStringView interfaceName,
                                            const ProxyRouting &proxies,
                                            const InterfaceKinds &kinds)
{
    const qsizetype mark = socket.indexOf(socketMark);
    if (mark < 0)
        return TrafficRoute::internet;
    const QStringView beforeMark = socket.first(mark);
    const qsizetype space = beforeMark.indexOf(u' ');
    if (space < 0)
        return TrafficRoute::internet;
    const bool isIPv6 = beforeMark.first(space).endsWith(u'6');
    const SocketEndpoint local = parseSocketEndpoint(beforeMark.sliced(space + 1), isIPv6);
    const SocketEndpoint remote =
        parseSocketEndpoint(socket.sliced(mark + socketMark.size()), isIPv6);
    return classifyRoute(proxies, kinds, remote.address, remote.port, local.port, interfaceName);
}

} // namespace zoradur
