#include "PropertyListReader.h"

#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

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

} // namespace

std::optional<QVariant> read(const QByteArray &bytes)
{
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
