#include "JsonCoding.h"

#include <QCborValue>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::json {

namespace {

// 2^63 and 2^64 as doubles: integers between them arrive from the parser as reals.
constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;

bool isUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            return false;
    }
    return true;
}

} // namespace

bool Decoder::fail(const QString &reason)
{
    if (!m_failed) {
        m_failed = true;
        QStringList path;
        for (const Component &component : m_path) {
            if (const auto *view = std::get_if<QStringView>(&component))
                path.append(view->toString());
            else if (const auto *text = std::get_if<QString>(&component))
                path.append(*text);
            else
                path.append(QString::number(std::get<qsizetype>(component)));
        }
        m_error = path.isEmpty() ? u"The document %1."_s.arg(reason)
                                 : u"The value at “%1” %2."_s.arg(path.join(u'.'), reason);
    }
    return false;
}

QString Decoder::errorText() const
{
    return m_error;
}

bool Codec<bool>::decode(Decoder &decoder, const QJsonValue &value, bool &out)
{
    if (!value.isBool())
        return decoder.fail(u"is not a Boolean"_s);
    out = value.toBool();
    return true;
}

bool Codec<qint64>::decode(Decoder &decoder, const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return decoder.fail(u"is not a number"_s);
    const double real = value.toDouble();
    if (std::trunc(real) != real || real < -twoTo63 || real >= twoTo63)
        return decoder.fail(u"is not a whole number in range"_s);
    out = value.toInteger(static_cast<qint64>(real));
    return true;
}

bool Codec<qint32>::decode(Decoder &decoder, const QJsonValue &value, qint32 &out)
{
    qint64 wide = 0;
    if (!Codec<qint64>::decode(decoder, value, wide))
        return false;
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        return decoder.fail(u"is out of range"_s);
    out = static_cast<qint32>(wide);
    return true;
}

bool Codec<quint32>::decode(Decoder &decoder, const QJsonValue &value, quint32 &out)
{
    qint64 wide = 0;
    if (!Codec<qint64>::decode(decoder, value, wide))
        return false;
    if (wide < 0 || wide > std::numeric_limits<quint32>::max())
        return decoder.fail(u"is out of range"_s);
    out = static_cast<quint32>(wide);
    return true;
}

QJsonValue Codec<quint64>::encode(Encoder &, quint64 value)
{
    if (value <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(value);
    return static_cast<double>(value);
}

bool Codec<quint64>::decode(Decoder &decoder, const QJsonValue &value, quint64 &out)
{
    if (!value.isDouble())
        return decoder.fail(u"is not a number"_s);
    const double real = value.toDouble();
    if (std::trunc(real) != real || real < 0.0 || real >= twoTo64)
        return decoder.fail(u"is not a whole number in range"_s);
    const qint64 exact = value.toInteger(-1);
    out = exact >= 0 ? static_cast<quint64>(exact) : static_cast<quint64>(real);
    return true;
}

QJsonValue Codec<double>::encode(Encoder &encoder, double value)
{
    if (!std::isfinite(value))
        encoder.fail(u"A real number that is not finite cannot be written as JSON."_s);
    return value;
}

bool Codec<double>::decode(Decoder &decoder, const QJsonValue &value, double &out)
{
    if (!value.isDouble())
        return decoder.fail(u"is not a number"_s);
    out = value.toDouble();
    return true;
}

bool Codec<QString>::decode(Decoder &decoder, const QJsonValue &value, QString &out)
{
    if (!value.isString())
        return decoder.fail(u"is not a text"_s);
    out = value.toString();
    return true;
}

QJsonValue Codec<QUuid>::encode(Encoder &, const QUuid &value)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

bool Codec<QUuid>::decode(Decoder &decoder, const QJsonValue &value, QUuid &out)
{
    if (!value.isString())
        return decoder.fail(u"is not a text"_s);
    const QString text = value.toString();
    if (!isUuidText(text))
        return decoder.fail(u"is not an identifier"_s);
    out = QUuid::fromString(text);
    return true;
}

QJsonValue Codec<Date>::encode(Encoder &encoder, Date value)
{
    switch (encoder.context().dates) {
    case DateCoding::secondsSinceReference:
        return Codec<double>::encode(encoder, value.secondsSinceReference());
    case DateCoding::secondsSince1970:
        return Codec<double>::encode(encoder, value.secondsSince1970());
    case DateCoding::iso8601:
        return value.toIso8601();
    case DateCoding::iso8601WholeSeconds:
        return value.toIso8601WholeSeconds();
    }
    return {};
}

bool Codec<Date>::decode(Decoder &decoder, const QJsonValue &value, Date &out)
{
    switch (decoder.context().dates) {
    case DateCoding::secondsSinceReference:
    case DateCoding::secondsSince1970: {
        if (!value.isDouble())
            return decoder.fail(u"is not a date in seconds"_s);
        const double seconds = value.toDouble();
        out = decoder.context().dates == DateCoding::secondsSinceReference
                ? Date::fromSecondsSinceReference(seconds)
                : Date::fromSecondsSince1970(seconds);
        return true;
    }
    case DateCoding::iso8601: {
        if (!value.isString())
            return decoder.fail(u"is not a date text"_s);
        const auto parsed = Date::fromIso8601(value.toString());
        if (!parsed)
            return decoder.fail(u"is not an ISO-8601 date"_s);
        out = *parsed;
        return true;
    }
    case DateCoding::iso8601WholeSeconds: {
        if (!value.isString())
            return decoder.fail(u"is not a date text"_s);
        const auto parsed = Date::fromIso8601WholeSeconds(value.toString());
        if (!parsed)
            return decoder.fail(u"is not a date to the second in UTC"_s);
        out = *parsed;
        return true;
    }
    }
    return false;
}

QJsonValue parseDocument(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = u"The file is not valid JSON (%1 at byte %2)."_s.arg(
                    parseError.errorString(), QString::number(parseError.offset));
        return {};
    }
    if (error)
        error->clear();
    if (document.isArray())
        return document.array();
    return document.object();
}

QByteArray compactBytes(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

namespace bytes {

namespace {

// Texts that need no escaping and no UTF-8 encoding are written directly; any other goes
// through Qt's writer, so that every escape and every unpaired surrogate comes out as Qt
// writes it.
bool plain(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t unit = c.unicode();
        return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\';
    });
}

// Qt's compact form of a one-element array, without its brackets.
QByteArray alone(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

void appendText(QByteArray &out, QStringView text)
{
    if (!plain(text)) {
        out += alone(text.toString());
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char *cursor = out.data() + start;
    *cursor++ = '"';
    for (const QChar c : text)
        *cursor++ = char(c.unicode());
    *cursor = '"';
}

void appendWhole(QByteArray &out, qint64 value)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *cursor = end;
    // Negated as unsigned, so that the smallest integer has a magnitude too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--cursor = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--cursor = '-';
    out.append(cursor, end - cursor);
}

void appendReal(Encoder &encoder, QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        // The codec records the failure; Qt would write null.
        Codec<double>::encode(encoder, value);
        out += "null";
        return;
    }
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void append(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        // Whole numbers kept as integers are written as integers, reals in their shortest
        // form; a real JSON cannot hold is null, as Qt writes it.
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger()) {
            out += QByteArray::number(number.toInteger());
            return;
        }
        const double real = number.toDouble();
        if (!std::isfinite(real)) {
            out += "null";
            return;
        }
        out += QByteArray::number(real, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QJsonValue::String:
        appendText(out, value.toString());
        return;
    case QJsonValue::Array:
    case QJsonValue::Object:
        out += compactBytes(value);
        return;
    }
}

} // namespace bytes

} // namespace zoradur::json
