#include "HostName.h"

#include "AddressRange.h"
#include "Punycode.h"

#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool isHostCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'-' || c == u'_';
}

bool looksNumeric(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isAsciiDigit(c.unicode()) || c == u'.'; });
}

// The texts that may be addresses: with a colon, or digits and dots only. Anything else is
// a name even when the system's reader would take it.
std::optional<QByteArray> addressBytesOfLiteral(QStringView text)
{
    if (!text.contains(u':') && !looksNumeric(text))
        return std::nullopt;
    return AddressRange::addressBytes(text);
}

// The same without the heap; the byte count, 0 for none.
int addressBytesOfLiteral(QStringView text, std::array<quint8, 16> &bytes)
{
    if (!text.contains(u':') && !looksNumeric(text))
        return 0;
    return AddressRange::addressBytes(text, bytes);
}

// An address already in its standard text: what a flow's remote address nearly always is, so
// it is recognised without building anything.
bool isCanonicalAddress(QStringView text)
{
    std::array<quint8, 16> bytes{};
    const int size = addressBytesOfLiteral(text, bytes);
    std::array<char, INET6_ADDRSTRLEN> standard{};
    qsizetype length = 0;
    if (size == 4) {
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                standard[length++] = '.';
            const quint8 byte = bytes[i];
            if (byte >= 100)
                standard[length++] = char('0' + byte / 100);
            if (byte >= 10)
                standard[length++] = char('0' + byte / 10 % 10);
            standard[length++] = char('0' + byte % 10);
        }
    } else if (size == 16) {
        in6_addr v6{};
        std::copy(bytes.begin(), bytes.end(), v6.s6_addr);
        if (!inet_ntop(AF_INET6, &v6, standard.data(), standard.size()))
            return false;
        length = qstrlen(standard.data());
    } else {
        return false;
    }
    return text == QLatin1StringView(standard.data(), length);
}

// Every host and list entry is judged character by character, so each character is classed
// by one look-up. The classes are bits, so that a label's characters are told by one test and
// what a run of them held by one "or".
constexpr quint8 otherClass = 0;
constexpr quint8 digitClass = 1;
constexpr quint8 nameClass = 2;
constexpr quint8 dotClass = 4;
constexpr std::array<quint8, 256> hostClasses = [] {
    std::array<quint8, 256> table{};
    for (char16_t c = 0; c < 128; ++c) {
        if (c == u'.')
            table[c] = dotClass;
        else if (isAsciiDigit(c))
            table[c] = digitClass;
        else if (isHostCharacter(c))
            table[c] = nameClass;
    }
    return table;
}();

} // namespace

bool HostName::isCanonicalName(QStringView text)
{
    if (text.isEmpty() || text.size() > HostName::maxNameLength)
        return false;
    qsizetype labelLength = 0;
    bool hasNameCharacter = false;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        const quint8 kind = c < hostClasses.size() ? hostClasses[c] : otherClass;
        if (kind == dotClass) {
            if (labelLength == 0)
                return false;
            labelLength = 0;
            continue;
        }
        if (kind == otherClass || ++labelLength > HostName::maxLabelLength)
            return false;
        hasNameCharacter = hasNameCharacter || kind == nameClass;
    }
    return labelLength > 0 && hasNameCharacter;
}

bool HostName::isCanonicalName(QLatin1StringView text)
{
    if (text.size() > HostName::maxNameLength)
        return false;
    const CanonicalPrefix prefix = canonicalPrefix(text);
    return prefix.canonical && prefix.length == text.size();
}

HostName::CanonicalPrefix HostName::canonicalPrefix(QLatin1StringView text)
{
    const auto *const bytes = reinterpret_cast<const uchar *>(text.data());
    const qsizetype size = text.size();
    qsizetype length = 0;
    bool labelsFit = true;
    bool hasDot = false;
    quint8 seen = 0;
    for (;;) {
        const qsizetype labelStart = length;
        quint8 kind = otherClass;
        while (length < size
               && ((kind = hostClasses[bytes[length]]) & (digitClass | nameClass)) != 0) {
            seen |= kind;
            ++length;
        }
        const qsizetype label = length - labelStart;
        labelsFit = labelsFit && label >= 1 && label <= maxLabelLength;
        if (length == size || kind != dotClass)
            break;
        hasDot = true;
        ++length;
    }
    const bool canonical = labelsFit && (seen & nameClass) != 0 && length <= maxNameLength;
    return {length, canonical, hasDot};
}

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Labels of 1 to 63 host characters, 253 characters in all. Unlike the fast path, this takes
// a name of digits and dots only: three numbers that are no address are a name.
bool isCanonicalLowercaseName(QStringView text)
{
    if (text.size() > HostName::maxNameLength)
        return false;
    const QList<QStringView> labels = text.split(u'.');
    return std::all_of(labels.begin(), labels.end(), [](QStringView label) {
        return !label.isEmpty() && label.size() <= HostName::maxLabelLength
            && std::all_of(label.begin(), label.end(),
                           [](QChar c) { return isHostCharacter(c.unicode()); });
    });
}

bool isLocalAddress(const std::array<quint8, 16> &bytes, int size)
{
    const auto byte = [&](qsizetype i) {
        return bytes[i];
    };
    if (size == 4) {
        const quint8 first = byte(0);
        const quint8 second = byte(1);
        return first == 0 || first == 10 || first == 127
            || (first == 100 && second >= 64 && second <= 127) || (first == 169 && second == 254)
            || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168)
            || first >= 224;
    }
    if (size == 16) {
        const bool leadingZeros =
            std::all_of(bytes.begin(), bytes.begin() + 15, [](quint8 b) { return b == 0; });
        if (leadingZeros && byte(15) <= 1)
            return true; // unspecified and loopback
        return (byte(0) == 0xfe && (byte(1) & 0xc0) == 0x80) // fe80::/10
            || (byte(0) & 0xfe) == 0xfc // fc00::/7
            || byte(0) == 0xff; // ff00::/8
    }
    return false;
}

constexpr std::array<QStringView, 5> localSuffixes{u".local", u".lan", u".home.arpa", u".internal",
                                                   u".localhost"};

} // namespace

std::optional<QString> HostName::normalize(const QString &text)
{
    if (isCanonicalName(text) || isCanonicalAddress(text))
        return text;

    QStringView value = QStringView(text).trimmed();
    if (value.size() >= 2 && value.front() == u'[' && value.back() == u']')
        value = value.sliced(1, value.size() - 2);
    while (!value.isEmpty() && value.back() == u'.')
        value.chop(1);
    while (!value.isEmpty() && value.front() == u'.')
        value = value.sliced(1);
    // Cheap bound first: a UTF-16 unit is at most three UTF-8 bytes.
    if (value.isEmpty() || value.size() > maxInputBytes
        || (value.size() * 3 > maxInputBytes && value.toUtf8().size() > maxInputBytes))
        return std::nullopt;

    if (const std::optional<QByteArray> bytes = addressBytesOfLiteral(value)) {
        const AddressRange address{*bytes, static_cast<int>(bytes->size()) * 8};
        return address.description();
    }

    const QString lowered = value.toString().toLower();
    // Without international labels nothing is encoded: the lowered text is checked in place.
    if (isAscii(lowered))
        return isCanonicalLowercaseName(lowered) ? std::optional<QString>(lowered) : std::nullopt;
    QStringList labels;
    for (const QStringView label : QStringView(lowered).split(u'.')) {
        if (label.isEmpty())
            return std::nullopt;
        if (isAscii(label)) {
            labels.append(label.toString());
            continue;
        }
        const std::optional<QString> encoded =
            Punycode::encode(label.toString().normalized(QString::NormalizationForm_C));
        if (!encoded)
            return std::nullopt;
        labels.append(u"xn--"_s + *encoded);
    }
    // Every character allowed in the result is one UTF-8 byte, so its lengths in characters
    // are its lengths in bytes.
    QString result = labels.join(u'.');
    if (!isCanonicalLowercaseName(result))
        return std::nullopt;
    return result;
}

bool HostName::isAddress(QStringView text)
{
    return isAddressLiteral(text);
}

bool isAddressLiteral(QStringView text)
{
    bool hasColon = false;
    bool hasOther = false;
    for (const QChar c : text) {
        hasColon = hasColon || c == u':';
        hasOther = hasOther || !(isAsciiDigit(c.unicode()) || c == u'.' || c == u':');
    }
    if (hasOther && !hasColon)
        return false;
    return AddressRange::addressBytes(text).has_value();
}

bool HostName::isLocal(const std::optional<QString> &host, const std::optional<QString> &address)
{
    for (const std::optional<QString> *candidate : {&address, &host}) {
        if (!*candidate)
            continue;
        std::array<quint8, 16> bytes{};
        if (const int size = addressBytesOfLiteral(**candidate, bytes))
            return isLocalAddress(bytes, size);
    }
    if (!host)
        return false;
    const QString name = host->toLower();
    if (name.isEmpty())
        return false;
    if (!name.contains(u'.'))
        return true;
    return std::any_of(localSuffixes.begin(), localSuffixes.end(),
                       [&](QStringView suffix) { return name.endsWith(suffix); });
}

} // namespace zoradur
