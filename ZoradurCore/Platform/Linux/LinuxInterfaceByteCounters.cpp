#include "LinuxInterfaceByteCounters.h"

#include <QFile>
#include <QList>

namespace zoradur {

namespace {

// After the "name:" come eight receive columns (bytes first), then eight transmit columns.
constexpr qsizetype receivedBytesColumn = 0;
constexpr qsizetype sentBytesColumn = 8;
constexpr qsizetype columnCount = 16;

} // namespace

LinuxInterfaceByteCounters::LinuxInterfaceByteCounters(QString path)
    : m_path(std::move(path))
{ }

std::optional<InterfaceReadings> LinuxInterfaceByteCounters::read() const
{
    // The file reports no size, so it is read to its end rather than by its length.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(contents);
}

InterfaceReadings LinuxInterfaceByteCounters::parse(const QByteArray &contents)
{
    InterfaceReadings readings;
    // Interface names cannot hold ":" or spaces, so the first ":" ends the name; the two
    // heading lines have none.
    for (const QByteArray &line : contents.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.first(colon).trimmed();
        const QList<QByteArray> columns = line.sliced(colon + 1).simplified().split(' ');
        if (name.isEmpty() || columns.size() < columnCount)
            continue;
        bool receivedOk = false;
        bool sentOk = false;
        const quint64 received = columns.at(receivedBytesColumn).toULongLong(&receivedOk);
        const quint64 sent = columns.at(sentBytesColumn).toULongLong(&sentOk);
        if (receivedOk && sentOk)
            readings.insert(QString::fromUtf8(name), ByteCount{received, sent});
    }
    return readings;
}

} // namespace zoradur
