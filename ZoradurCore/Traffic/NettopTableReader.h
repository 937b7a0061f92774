#pragma once

#include "Models/ProcessTraffic.h"
#include "Models/TrafficRoute.h"
#include "NettopFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <functional>

namespace zoradur {

class InterfaceKinds;
class ProxyRouting;

// Cuts the traffic table's output into samples as it arrives: a header line closes the
// sample collected since the previous header, so each sample is complete only when the next
// one begins. Rows before the first header belong to no sample and are dropped. Holds the
// state of one run of the tool.
class NettopTableReader
{
public:
    using SampleHandler = std::function<void(QList<ProcessTraffic> rows)>;

    NettopTableReader(const ProxyRouting &proxies, const InterfaceKinds &kinds);

    // Takes the next bytes of output. Bytes after the last line feed wait for the next call.
    void append(QByteArrayView bytes, const SampleHandler &onSample);

private:
    void takeLine(QStringView line, const SampleHandler &onSample);
    // One row of a sample: a process row appends a process, a socket row appends a connection
    // to the last process. A rejected process row sets the skip flag, which drops the socket
    // rows that follow it until the next accepted process row.
    void parseRow(QStringView line, const nettop::RowScan &scan);
    // The route of a socket row "<protocol> <local><-><remote>" from its endpoints and
    // interface.
    TrafficRoute socketRoute(QStringView socket, qsizetype socketMark,
                             QStringView interfaceName) const;
    // Hands the socket rows read since the last process row to that process.
    void takeConnections();
    // Rows repeat a handful of interface names: they share one copy.
    QString interfaceText(QStringView name);

    const ProxyRouting &m_proxies;
    const InterfaceKinds &m_kinds;
    QByteArray m_buffer;
    // Bytes of the buffer before this hold no line feed.
    qsizetype m_searched = 0;
    QList<ProcessTraffic> m_rows;
    QList<ConnectionTraffic> m_connections; // of the last process row, not yet handed over
    bool m_skip = false;
    bool m_headerSeen = false;
    QString m_lastInterface;
};

} // namespace zoradur
