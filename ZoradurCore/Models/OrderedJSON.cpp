#include "OrderedJSON.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Containers may nest this deep; a value inside the deepest one is refused, so a hostile
// file cannot exhaust the stack.
constexpr int maximumDepth = 256;

bool isWhitespace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool isNumberByte(char byte)
{
    return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.' || byte == 'e'
        || byte == 'E';
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// True when the whole text reads as a decimal floating-point number the way the C library
// reads one in the C locale: an optional sign, digits with at most one point and at least one
// digit, then an optional exponent with at least one digit. Checked by hand so that neither
// the process locale nor the magnitude (1e999 reads, as infinity) can change the answer.
bool readsAsDecimalNumber(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    if (i < size && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < size && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < size && text[i] == '.') {
        ++i;
        while (i < size && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < size && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == size;
}

int hexDigitValue(char byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

void appendScalar(QString &out, char32_t scalar)
{
    if (QChar::requiresSurrogates(scalar)) {
        out.append(QChar(QChar::highSurrogate(scalar)));
        out.append(QChar(QChar::lowSurrogate(scalar)));
    } else {
        out.append(QChar(static_cast<char16_t>(scalar)));
    }
}

// Decodes UTF-8, replacing each maximal ill-formed subpart with one U+FFFD as Unicode
// recommends: a lead byte and the continuation bytes that were still valid for it make one
// replacement, and the byte that broke the sequence starts afresh.
void appendUtf8(QString &out, const uchar *bytes, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = bytes[i];
        if (lead < 0x80) {
            out.append(QLatin1Char(char(lead)));
            ++i;
            continue;
        }
        int length = 0;
        char32_t scalar = 0;
        // The allowed range of the first continuation byte excludes overlong forms,
        // surrogates and values past U+10FFFF.
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
            ++i;
            continue;
        }
        qsizetype next = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++next) {
            if (next >= size || bytes[next] < low || bytes[next] > high) {
                complete = false;
                break;
            }
            scalar = (scalar << 6) | (bytes[next] & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (complete)
            appendScalar(out, scalar);
        else
            out.append(QChar(QChar::ReplacementCharacter));
        i = next;
    }
}

// One pass over the bytes with a single cursor. Every failure records the byte offset and
// returns false; the only step back is the one for a high surrogate without its low half.
class Parser
{
public:
    explicit Parser(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    std::variant<OrderedJSON, OrderedJSON::ParseError> parseDocument()
    {
        OrderedJSON document;
        skipWhitespace();
        if (!parseValue(0, document))
            return OrderedJSON::ParseError {m_errorOffset};
        skipWhitespace();
        if (!atEnd())
            return OrderedJSON::ParseError {m_cursor};
        return document;
    }

private:
    bool atEnd() const { return m_cursor >= m_bytes.size(); }
    char current() const { return m_bytes[m_cursor]; }

    bool fail(qsizetype offset)
    {
        m_errorOffset = offset;
        return false;
    }

    void skipWhitespace()
    {
        while (!atEnd() && isWhitespace(current()))
            ++m_cursor;
    }

    bool parseValue(int depth, OrderedJSON &out)
    {
        if (depth >= maximumDepth || atEnd())
            return fail(m_cursor);
        switch (current()) {
        case '"': {
            QString text;
            if (!parseString(text))
                return false;
            out = OrderedJSON::string(std::move(text));
            return true;
        }
        case '[':
            return parseArray(depth, out);
        case '{':
            return parseObject(depth, out);
        case 't':
            return parseLiteral("true", OrderedJSON::boolean(true), out);
        case 'f':
            return parseLiteral("false", OrderedJSON::boolean(false), out);
        case 'n':
            return parseLiteral("null", OrderedJSON::null(), out);
        default:
            return parseNumber(out);
        }
    }

    // Compares only the literal's own bytes; what follows is the caller's business.
    bool parseLiteral(QByteArrayView literal, OrderedJSON value, OrderedJSON &out)
    {
        if (m_bytes.sliced(m_cursor).startsWith(literal)) {
            m_cursor += literal.size();
            out = std::move(value);
            return true;
        }
        return fail(m_cursor);
    }

    bool parseNumber(OrderedJSON &out)
    {
        const qsizetype start = m_cursor;
        if (!atEnd() && current() == '-')
            ++m_cursor;
        while (!atEnd() && isNumberByte(current()))
            ++m_cursor;
        const QByteArrayView text = m_bytes.sliced(start, m_cursor - start);
        if (text.isEmpty() || text == "-" || !readsAsDecimalNumber(text))
            return fail(start);
        out = OrderedJSON::number(QString::fromLatin1(text));
        return true;
    }

    // Raw runs between escapes are decoded in one go; an escape never joins with the bytes
    // around it to form a character.
    bool parseString(QString &out)
    {
        ++m_cursor; // the opening quote
        qsizetype runStart = m_cursor;
        const auto flushRun = [&] {
            appendUtf8(out, reinterpret_cast<const uchar *>(m_bytes.data()) + runStart,
                       m_cursor - runStart);
        };
        for (;;) {
            if (atEnd())
                return fail(m_cursor);
            const auto byte = static_cast<uchar>(current());
            if (byte == '"') {
                flushRun();
                ++m_cursor;
                return true;
            }
            if (byte < 0x20)
                return fail(m_cursor);
            if (byte == '\\') {
                flushRun();
                ++m_cursor;
                if (!parseEscape(out))
                    return false;
                runStart = m_cursor;
                continue;
            }
            ++m_cursor;
        }
    }

    // The cursor stands after the backslash.
    bool parseEscape(QString &out)
    {
        if (atEnd())
            return fail(m_cursor);
        const char escaped = current();
        ++m_cursor;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            out.append(QLatin1Char(escaped));
            return true;
        case 'b':
            out.append(u'\b');
            return true;
        case 'f':
            out.append(u'\f');
            return true;
        case 'n':
            out.append(u'\n');
            return true;
        case 'r':
            out.append(u'\r');
            return true;
        case 't':
            out.append(u'\t');
            return true;
        case 'u':
            return parseUnicodeEscape(out);
        default:
            return fail(m_cursor - 1);
        }
    }

    // The cursor stands after the u.
    bool parseUnicodeEscape(QString &out)
    {
        char32_t value = 0;
        if (!readFourHexDigits(value))
            return false;
        if (QChar::isHighSurrogate(value) && m_bytes.sliced(m_cursor).startsWith("\\u")) {
            const qsizetype secondEscape = m_cursor;
            m_cursor += 2;
            char32_t second = 0;
            if (!readFourHexDigits(second))
                return false;
            if (QChar::isLowSurrogate(second)) {
                appendScalar(out,
                             QChar::surrogateToUcs4(static_cast<char16_t>(value),
                                                    static_cast<char16_t>(second)));
                return true;
            }
            // Not the other half: the second escape is read again on its own.
            m_cursor = secondEscape;
        }
        if (QChar::isSurrogate(value))
            out.append(QChar(QChar::ReplacementCharacter));
        else
            appendScalar(out, value);
        return true;
    }

    bool readFourHexDigits(char32_t &value)
    {
        if (m_bytes.size() - m_cursor < 4)
            return fail(m_cursor);
        value = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = hexDigitValue(m_bytes[m_cursor + k]);
            if (digit < 0)
                return fail(m_cursor);
            value = (value << 4) | char32_t(digit);
        }
        m_cursor += 4;
        return true;
    }

    bool parseArray(int depth, OrderedJSON &out)
    {
        ++m_cursor; // [
        OrderedJSON::Array elements;
        skipWhitespace();
        if (!atEnd() && current() == ']') {
            ++m_cursor;
            out = OrderedJSON::array(std::move(elements));
            return true;
        }
        for (;;) {
            skipWhitespace();
            OrderedJSON element;
            if (!parseValue(depth + 1, element))
                return false;
            elements.append(std::move(element));
            skipWhitespace();
            if (atEnd())
                return fail(m_cursor);
            if (current() == ',') {
                ++m_cursor;
                continue;
            }
            if (current() == ']') {
                ++m_cursor;
                out = OrderedJSON::array(std::move(elements));
                return true;
            }
            return fail(m_cursor);
        }
    }

    bool parseObject(int depth, OrderedJSON &out)
    {
        ++m_cursor; // {
        OrderedJSON::Object members;
        skipWhitespace();
        if (!atEnd() && current() == '}') {
            ++m_cursor;
            out = OrderedJSON::object(std::move(members));
            return true;
        }
        for (;;) {
            skipWhitespace();
            if (atEnd() || current() != '"')
                return fail(m_cursor);
            OrderedJSON::Member member;
            if (!parseString(member.key))
                return false;
            skipWhitespace();
            if (atEnd() || current() != ':')
                return fail(m_cursor);
            ++m_cursor;
            skipWhitespace();
            if (!parseValue(depth + 1, member.value))
                return false;
            // A repeated key is kept as another member, never merged.
            members.append(std::move(member));
            skipWhitespace();
            if (atEnd())
                return fail(m_cursor);
            if (current() == ',') {
                ++m_cursor;
                continue;
            }
            if (current() == '}') {
                ++m_cursor;
                out = OrderedJSON::object(std::move(members));
                return true;
            }
            return fail(m_cursor);
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_cursor = 0;
    qsizetype m_errorOffset = 0;
};

void appendEscapedString(QByteArray &out, const QString &text)
{
    out.append('"');
    // Every byte below 0x80 in UTF-8 is a scalar of its own, so escaping byte by byte is
    // escaping scalar by scalar.
    for (const char byte : text.toUtf8()) {
        switch (byte) {
        case '\b':
            out.append("\\b");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        default:
            if (static_cast<uchar>(byte) < 0x20) {
                static constexpr char hexDigits[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(hexDigits[byte >> 4]);
                out.append(hexDigits[byte & 0xF]);
            } else {
                out.append(byte);
            }
        }
    }
    out.append('"');
}

void appendIndentation(QByteArray &out, int level)
{
    out.append(QByteArray(level * 2, ' '));
}

void appendValue(QByteArray &out, const OrderedJSON &value, int level)
{
    switch (value.kind()) {
    case OrderedJSON::Kind::null:
        out.append("null");
        return;
    case OrderedJSON::Kind::boolean:
        out.append(*value.boolValue() ? "true" : "false");
        return;
    case OrderedJSON::Kind::number:
        out.append(value.numberText()->toUtf8());
        return;
    case OrderedJSON::Kind::string:
        appendEscapedString(out, *value.stringValue());
        return;
    case OrderedJSON::Kind::array: {
        const OrderedJSON::Array &elements = *value.elements();
        if (elements.isEmpty()) {
            out.append("[]");
            return;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < elements.size(); ++i) {
            appendIndentation(out, level + 1);
            appendValue(out, elements[i], level + 1);
            out.append(i + 1 < elements.size() ? ",\n" : "\n");
        }
        appendIndentation(out, level);
        out.append(']');
        return;
    }
    case OrderedJSON::Kind::object: {
        const OrderedJSON::Object &members = *value.members();
        if (members.isEmpty()) {
            out.append("{}");
            return;
        }
        out.append("{\n");
        for (qsizetype i = 0; i < members.size(); ++i) {
            appendIndentation(out, level + 1);
            appendEscapedString(out, members[i].key);
            out.append(": ");
            appendValue(out, members[i].value, level + 1);
            out.append(i + 1 < members.size() ? ",\n" : "\n");
        }
        appendIndentation(out, level);
        out.append('}');
        return;
    }
    }
}

// No code unit below U+0300 takes part in canonical composition or reordering except as the
// base of a combining mark, and combining marks all lie at or above U+0300. Two such texts
// that differ in their code units therefore differ under canonical equivalence too.
bool isNormalizationInert(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
}

bool textsEquivalent(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (isNormalizationInert(a) && isNormalizationInert(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

qsizetype indexOfMember(const OrderedJSON::Object &members, QStringView key)
{
    const QString keyText = key.toString();
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (textsEquivalent(members[i].key, keyText))
            return i;
    }
    return -1;
}

} // namespace

OrderedJSON OrderedJSON::boolean(bool value)
{
    OrderedJSON result;
    result.m_value = value;
    return result;
}

OrderedJSON OrderedJSON::number(QString text)
{
    OrderedJSON result;
    result.m_value = Number {std::move(text)};
    return result;
}

OrderedJSON OrderedJSON::string(QString text)
{
    OrderedJSON result;
    result.m_value = std::move(text);
    return result;
}

OrderedJSON OrderedJSON::array(Array elements)
{
    OrderedJSON result;
    result.m_value = std::move(elements);
    return result;
}

OrderedJSON OrderedJSON::object(Object members)
{
    OrderedJSON result;
    result.m_value = std::move(members);
    return result;
}

std::variant<OrderedJSON, OrderedJSON::ParseError> OrderedJSON::parse(QByteArrayView utf8)
{
    return Parser(utf8).parseDocument();
}

std::variant<OrderedJSON, OrderedJSON::ParseError> OrderedJSON::parse(QStringView text)
{
    return parse(QByteArrayView(text.toUtf8()));
}

QByteArray OrderedJSON::serialized() const
{
    QByteArray out;
    appendValue(out, *this, 0);
    out.append('\n');
    return out;
}

std::optional<bool> OrderedJSON::boolValue() const
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

const QString *OrderedJSON::numberText() const
{
    const Number *number = std::get_if<Number>(&m_value);
    return number ? &number->text : nullptr;
}

std::optional<OrderedJSON> OrderedJSON::member(QStringView key) const
{
    const Object *object = members();
    if (!object)
        return std::nullopt;
    const qsizetype index = indexOfMember(*object, key);
    if (index < 0)
        return std::nullopt;
    return (*object)[index].value;
}

void OrderedJSON::setMember(QStringView key, std::optional<OrderedJSON> value)
{
    Object *object = members();
    if (!object)
        return;
    const qsizetype index = indexOfMember(*object, key);
    if (value) {
        // A replaced member keeps its place and its own key text.
        if (index >= 0)
            (*object)[index].value = std::move(*value);
        else
            object->append(Member {key.toString(), std::move(*value)});
    } else if (index >= 0) {
        object->removeAt(index);
    }
}

bool operator==(const OrderedJSON &a, const OrderedJSON &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case OrderedJSON::Kind::null:
        return true;
    case OrderedJSON::Kind::boolean:
        return a.boolValue() == b.boolValue();
    case OrderedJSON::Kind::number:
        return textsEquivalent(*a.numberText(), *b.numberText());
    case OrderedJSON::Kind::string:
        return textsEquivalent(*a.stringValue(), *b.stringValue());
    case OrderedJSON::Kind::array:
        return *a.elements() == *b.elements();
    case OrderedJSON::Kind::object:
        return *a.members() == *b.members();
    }
    return false;
}

bool operator==(const OrderedJSON::Member &a, const OrderedJSON::Member &b)
{
    return textsEquivalent(a.key, b.key) && a.value == b.value;
}

} // namespace zoradur
