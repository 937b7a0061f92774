#pragma once

#include "Models/ProcessTraffic.h"
#include "Models/TrafficRoute.h"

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

    // One row of a sample: a process row appends a process, a socket row appends a connection
    // to the last process. A rejected process row sets `skip`, which drops the socket rows
    // that follow it until the next accepted process row.
    static void parseRow(QStringView line, QList<ProcessTraffic> &rows, bool &skip,
                         const ProxyRouting &proxies, const InterfaceKinds &kinds);
    // The route of a socket row from its text ("tcp4 <local><-><remote>") and interface.
    static TrafficRoute socketRoute(QStringView socket, QStringView interfaceName,
                                    const ProxyRouting &proxies, const InterfaceKinds &kinds);

private:
    void takeLine(QStringView line, const SampleHandler &onSample);

    const ProxyRouting &m_proxies;
    const InterfaceKinds &m_kinds;
    QByteArray m_buffer;
    // Where the search for the next line feed resumes: bytes before it hold none.
    qsizetype m_searched = 0;
    QList<ProcessTraffic> m_rows;
    bool m_skip = false;
    bool m_headerSeen = false;
};

} // namespace zoradur
