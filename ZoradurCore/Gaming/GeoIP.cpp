#include "GeoIP.h"

#include "FilterModel/AddressRange.h"
#include "Gaming/CountryNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr QByteArrayView magic = "PBGEO1";
constexpr qsizetype headerSize = 14;
constexpr qsizetype v4RecordSize = 6;
constexpr qsizetype v6RecordSize = 10;
constexpr quint16 noCountry = 0x5A5A; // "ZZ"
// The shipped table inflates to a few megabytes; a stream that grows far past that is no
// table of ours.
constexpr qsizetype maxInflated = 64 * 1024 * 1024;

template<typename Key>
std::optional<quint16> lookup(Key key, const QList<Key> &starts, const QList<quint16> &codes)
{
    // The number of starts at or below the key; the range before that count holds it.
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), key);
    const qsizetype count = after - starts.cbegin();
    if (count == 0 || count > codes.size())
        return std::nullopt;
    return codes.at(count - 1);
}

} // namespace

QStringList resourceDirectories()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders.append(QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../"_s
                                       + QStringLiteral(ZORADUR_RELATIVE_DATADIR) + u"/zoradur"_s));
    folders.append(QStringLiteral(ZORADUR_BUILD_DATADIR));
    return folders;
}

GeoIP &GeoIP::shared()
{
    static GeoIP instance;
    return instance;
}

GeoIP::GeoIP(QStringList folders)
    : m_folders(std::move(folders))
{ }

std::optional<QByteArray> GeoIP::inflate(const QByteArray &deflated)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    std::array<char, 64 * 1024> chunk{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        if (out.size() > maxInflated)
            break;
        // Input used up before the stream's end: the file was cut short.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<GeoIP::Table> GeoIP::decode(const QByteArray &inflated)
{
    if (inflated.size() <= headerSize || !QByteArrayView(inflated).startsWith(magic))
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(inflated.constData());
    const quint64 v4Count = qFromLittleEndian<quint32>(data + 6);
    const quint64 v6Count = qFromLittleEndian<quint32>(data + 10);
    if (quint64(inflated.size()) != headerSize + v4RecordSize * v4Count + v6RecordSize * v6Count)
        return std::nullopt;
    Table table;
    table.v4.reserve(qsizetype(v4Count));
    table.v4Codes.reserve(qsizetype(v4Count));
    table.v6.reserve(qsizetype(v6Count));
    table.v6Codes.reserve(qsizetype(v6Count));
    const uchar *record = data + headerSize;
    for (quint64 index = 0; index < v4Count; ++index, record += v4RecordSize) {
        table.v4.append(qFromLittleEndian<quint32>(record));
        table.v4Codes.append(quint16(record[4] << 8 | record[5]));
    }
    for (quint64 index = 0; index < v6Count; ++index, record += v6RecordSize) {
        table.v6.append(qFromLittleEndian<quint64>(record));
        table.v6Codes.append(quint16(record[8] << 8 | record[9]));
    }
    return table;
}

void GeoIP::load()
{
    std::call_once(m_loaded, [this] {
        for (const QString &folder : std::as_const(m_folders)) {
            QFile file(QDir(folder).filePath(fileName.toString()));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The first readable file decides, usable or not.
            const std::optional<QByteArray> inflated = inflate(file.readAll());
            if (const std::optional<Table> table = inflated ? decode(*inflated) : std::nullopt)
                m_table = *table;
            return;
        }
    });
}

bool GeoIP::ensureLoaded()
{
    load();
    return !m_table.v4.isEmpty();
}

std::optional<quint16> GeoIP::lookupV4(quint32 key, const QList<quint32> &starts,
                                       const QList<quint16> &codes)
{
    return lookup(key, starts, codes);
}

std::optional<quint16> GeoIP::lookupV6(quint64 key, const QList<quint64> &starts,
                                       const QList<quint16> &codes)
{
    return lookup(key, starts, codes);
}

bool GeoIP::isNonPublic(const QByteArray &bytes)
{
    const auto byte = [&bytes](qsizetype index) { return quint8(bytes.at(index)); };
    if (bytes.size() == 4) {
        const quint8 first = byte(0);
        const quint8 second = byte(1);
        return first == 0 || first == 10 || first == 127 || first >= 224
            || (first == 100 && second >= 64 && second <= 127)
            || (first == 169 && second == 254) || (first == 172 && second >= 16 && second <= 31)
            || (first == 192 && second == 168);
    }
    if (bytes.size() == 16) {
        const quint8 first = byte(0);
        return (first == 0xFE && byte(1) >= 0x80 && byte(1) <= 0xBF) || first == 0xFC
            || first == 0xFD || first == 0xFF
            || std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
    }
    return false;
}

std::optional<QString> GeoIP::country(QStringView address)
{
    std::array<quint8, 16> buffer{};
    const int length = AddressRange::addressBytes(address, buffer);
    if (length != 4 && length != 16)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(buffer.data()),
                                                     length);
    if (isNonPublic(bytes))
        return std::nullopt;
    load();
    const std::optional<quint16> code =
        length == 4 ? lookupV4(qFromBigEndian<quint32>(buffer.data()), m_table.v4, m_table.v4Codes)
                    : lookupV6(qFromBigEndian<quint64>(buffer.data()), m_table.v6, m_table.v6Codes);
    if (!code || *code == noCountry)
        return std::nullopt;
    const char letters[2] = {char(*code >> 8), char(*code & 0xFF)};
    return QString::fromUtf8(letters, 2);
}

QString GeoIP::countryName(const QString &code)
{
    return regionName(code);
}

QString GeoIP::attribution()
{
    static const QString text =
        QCoreApplication::translate("GeoIP", "IP geolocation by DB-IP (https://db-ip.com), CC BY 4.0");
    return text;
}

} // namespace zoradur
