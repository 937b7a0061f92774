#include "PropertyListReader.h"

#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PropertyListReader {

namespace {

// Nesting deeper than any real declaration would be; it keeps a hostile file from exhausting
// the stack.
constexpr int maxDepth = 64;

std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth);

// Reads the text of a leaf element and leaves the reader at its end.
std::optional<QString> leafText(QXmlStreamReader &xml)
{
    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        return std::nullopt;
    return text;
}

std::optional<QVariant> readDictionary(QXmlStreamReader &xml, int depth)
{
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != "key"_L1)
            return std::nullopt;
        const std::optional<QString> key = leafText(xml);
        if (!key || !xml.readNextStartElement())
            return std::nullopt;
        const std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        map.insert(*key, *value);
    }
    if (xml.hasError())
        return std::nullopt;
    return map;
}

std::optional<QVariant> readArray(QXmlStreamReader &xml, int depth)
{
    QVariantList list;
    while (xml.readNextStartElement()) {
        const std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    if (xml.hasError())
        return std::nullopt;
    return list;
}

// The reader stands on the start element of a value.
std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth)
{
    if (depth > maxDepth)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == "dict"_L1)
        return readDictionary(xml, depth);
    if (name == "array"_L1)
        return readArray(xml, depth);
    if (name == "true"_L1 || name == "false"_L1) {
        const bool value = name == "true"_L1;
        if (!leafText(xml))
            return std::nullopt;
        return QVariant(value);
    }
    if (name == "string"_L1 || name == "date"_L1) {
        const std::optional<QString> text = leafText(xml);
        return text ? std::optional<QVariant>(*text) : std::nullopt;
    }
    if (name == "integer"_L1) {
        const std::optional<QString> text = leafText(xml);
        bool ok = false;
        const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (name == "real"_L1) {
        const std::optional<QString> text = leafText(xml);
        bool ok = false;
        const double value = text ? text->trimmed().toDouble(&ok) : 0.0;
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (name == "data"_L1) {
        const std::optional<QString> text = leafText(xml);
        if (!text)
            return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(text->simplified().remove(u' ').toLatin1());
        return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
    }
    return std::nullopt;
}

// The binary encoding: objects addressed through an offset table, described by a trailer in
// the last 32 bytes. Every offset, count and reference is checked against the data before
// use, and the depth limit also stops reference cycles.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    std::optional<QVariant> read()
    {
        constexpr qsizetype headerSize = 8;
        constexpr qsizetype trailerSize = 32;
        if (m_bytes.size() < headerSize + trailerSize)
            return std::nullopt;
        const qsizetype trailer = m_bytes.size() - trailerSize;
        m_offsetSize = quint8(m_bytes.at(trailer + 6));
        m_referenceSize = quint8(m_bytes.at(trailer + 7));
        const std::optional<quint64> count = unsignedAt(trailer + 8, 8);
        const std::optional<quint64> top = unsignedAt(trailer + 16, 8);
        const std::optional<quint64> table = unsignedAt(trailer + 24, 8);
        if (!count || !top || !table || m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1
            || m_referenceSize > 8 || *top >= *count || *table < quint64(headerSize)
            || *table >= quint64(trailer) || *count > quint64(trailer - *table) / m_offsetSize)
            return std::nullopt;
        m_objectCount = *count;
        m_tableStart = qsizetype(*table);
        m_objectsEnd = m_tableStart;
        return object(*top, 0);
    }

private:
    std::optional<quint64> unsignedAt(qsizetype at, int size) const
    {
        if (at < 0 || size < 1 || size > 8 || at > m_bytes.size() - size)
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(m_bytes.at(at + i));
        return value;
    }

    std::optional<qsizetype> offsetOf(quint64 reference) const
    {
        if (reference >= m_objectCount)
            return std::nullopt;
        const std::optional<quint64> offset =
            unsignedAt(m_tableStart + qsizetype(reference) * m_offsetSize, m_offsetSize);
        if (!offset || *offset < 8 || *offset >= quint64(m_objectsEnd))
            return std::nullopt;
        return qsizetype(*offset);
    }

    // The length after a marker: its low nibble, or an integer object that follows. `at`
    // moves past what was read.
    std::optional<quint64> length(quint8 marker, qsizetype &at) const
    {
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        if (at >= m_objectsEnd)
            return std::nullopt;
        const quint8 intMarker = quint8(m_bytes.at(at));
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            return std::nullopt;
        const int size = 1 << (intMarker & 0x0F);
        const std::optional<quint64> value = unsignedAt(at + 1, size);
        at += 1 + size;
        return value;
    }

    bool fits(qsizetype at, quint64 bytes) const
    {
        return at <= m_objectsEnd && bytes <= quint64(m_objectsEnd - at);
    }

    std::optional<QVariant> object(quint64 reference, int depth) const
    {
        if (depth > maxDepth)
            return std::nullopt;
        const std::optional<qsizetype> start = offsetOf(reference);
        if (!start)
            return std::nullopt;
        const quint8 marker = quint8(m_bytes.at(*start));
        qsizetype at = *start + 1;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            return std::nullopt;
        case 0x1: {
            const int size = 1 << (marker & 0x0F);
            if (size > 8)
                return std::nullopt;
            const std::optional<quint64> value = unsignedAt(at, size);
            if (!value)
                return std::nullopt;
            // Shorter integers are unsigned; an 8-byte one is two's complement.
            return QVariant(qint64(*value));
        }
        case 0x2: {
            const int size = 1 << (marker & 0x0F);
            const std::optional<quint64> raw = unsignedAt(at, size);
            if (!raw || (size != 4 && size != 8))
                return std::nullopt;
            if (size == 4) {
                float value = 0;
                const quint32 bits = quint32(*raw);
                std::memcpy(&value, &bits, sizeof value);
                return QVariant(double(value));
            }
            double value = 0;
            std::memcpy(&value, &*raw, sizeof value);
            return QVariant(value);
        }
        case 0x3: {
            const std::optional<quint64> raw = unsignedAt(at, 8);
            if (!raw || marker != 0x33)
                return std::nullopt;
            double seconds = 0;
            std::memcpy(&seconds, &*raw, sizeof seconds);
            return QVariant(seconds);
        }
        case 0x4: {
            const std::optional<quint64> size = length(marker, at);
            if (!size || !fits(at, *size))
                return std::nullopt;
            return QVariant(m_bytes.mid(at, qsizetype(*size)));
        }
        case 0x5: {
            const std::optional<quint64> size = length(marker, at);
            if (!size || !fits(at, *size))
                return std::nullopt;
            return QVariant(QString::fromLatin1(m_bytes.constData() + at, qsizetype(*size)));
        }
        case 0x6: {
            const std::optional<quint64> size = length(marker, at);
            if (!size || *size > quint64(m_objectsEnd) || !fits(at, *size * 2))
                return std::nullopt;
            QString text(qsizetype(*size), Qt::Uninitialized);
            for (qsizetype i = 0; i < qsizetype(*size); ++i)
                text[i] = QChar(char16_t(*unsignedAt(at + 2 * i, 2)));
            return QVariant(text);
        }
        case 0xA:
        case 0xD: {
            const bool dictionary = (marker >> 4) == 0xD;
            const std::optional<quint64> count = length(marker, at);
            const quint64 references = count ? *count * (dictionary ? 2 : 1) : 0;
            if (!count || *count > quint64(m_objectsEnd) || !fits(at, references * m_referenceSize))
                return std::nullopt;
            const auto referenceAt = [&](quint64 index) {
                return *unsignedAt(at + qsizetype(index) * m_referenceSize, m_referenceSize);
            };
            if (!dictionary) {
                QVariantList list;
                for (quint64 i = 0; i < *count; ++i) {
                    const std::optional<QVariant> element = object(referenceAt(i), depth + 1);
                    if (!element)
                        return std::nullopt;
                    list.append(*element);
                }
                return QVariant(list);
            }
            QVariantMap map;
            for (quint64 i = 0; i < *count; ++i) {
                const std::optional<QVariant> key = object(referenceAt(i), depth + 1);
                const std::optional<QVariant> value = object(referenceAt(*count + i), depth + 1);
                if (!key || key->typeId() != QMetaType::QString || !value)
                    return std::nullopt;
                map.insert(key->toString(), *value);
            }
            return QVariant(map);
        }
        default:
            return std::nullopt;
        }
    }

    const QByteArray &m_bytes;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    qsizetype m_tableStart = 0;
    qsizetype m_objectsEnd = 0;
};

} // namespace

std::optional<QVariant> read(const QByteArray &bytes)
{
    if (bytes.startsWith("bplist00"))
        return BinaryReader(bytes).read();
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != "plist"_L1)
        return std::nullopt;
    if (!xml.readNextStartElement())
        return std::nullopt;
    std::optional<QVariant> value = readValue(xml, 0);
    if (!value)
        return std::nullopt;
    // Exactly one value inside <plist>.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    return value;
}

} // namespace zoradur::PropertyListReader
