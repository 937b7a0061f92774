#include "BlocklistParser.h"

#include "FilterModel/AddressRange.h"
#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionIndexEntries.h"
#include "FilterModel/RadixSort.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The line rules read two kinds of text alike: the bytes of a line that is all ASCII, read in
// place, and the decoded characters of any other line.
template<typename Char>
using Text = std::basic_string_view<Char>;

constexpr char16_t unitOf(char byte)
{
    return static_cast<uchar>(byte);
}

constexpr char16_t unitOf(char16_t unit)
{
    return unit;
}

Text<char16_t> textOf(QStringView text)
{
    return {text.utf16(), static_cast<size_t>(text.size())};
}

// Names every hosts file maps to the loopback address; never taken and, in hosts lines,
// not worth counting as skipped.
constexpr std::array<std::string_view, 12> ignoredNames{
    "localhost",     "localhost.localdomain", "local",        "broadcasthost",
    "ip6-localhost", "ip6-loopback",          "ip6-localnet", "ip6-mcastprefix",
    "ip6-allnodes",  "ip6-allrouters",        "ip6-allhosts", "0.0.0.0",
};

// Whether the text is the ASCII text, unit for unit.
template<typename Char>
bool same(Text<Char> text, std::string_view ascii)
{
    return text.size() == ascii.size()
        && std::equal(ascii.begin(), ascii.end(), text.begin(),
                      [](char a, Char c) { return unitOf(a) == unitOf(c); });
}

template<typename Char>
bool startsWith(Text<Char> text, std::string_view prefix)
{
    return text.size() >= prefix.size() && same(text.substr(0, prefix.size()), prefix);
}

template<typename Char>
bool contains(Text<Char> text, char c)
{
    return text.find(static_cast<Char>(c)) != Text<Char>::npos;
}

// The lengths and the first characters of the ignored names, one bit each: nearly every name
// is told apart by these alone.
constexpr quint64 ignoredLengths = [] {
    quint64 lengths = 0;
    for (const std::string_view name : ignoredNames)
        lengths |= quint64(1) << name.size();
    return lengths;
}();
constexpr std::array<quint64, 2> ignoredFirsts = [] {
    std::array<quint64, 2> firsts{};
    for (const std::string_view name : ignoredNames)
        firsts[name.front() / 64] |= quint64(1) << (name.front() % 64);
    return firsts;
}();

template<typename Char>
bool isIgnored(Text<Char> name)
{
    if (name.empty() || name.size() >= 64 || ((ignoredLengths >> name.size()) & 1) == 0)
        return false;
    if (const char16_t first = unitOf(name.front());
        first >= 128 || ((ignoredFirsts[first / 64] >> (first % 64)) & 1) == 0)
        return false;
    return std::any_of(ignoredNames.begin(), ignoredNames.end(),
                       [name](std::string_view ignored) { return same(name, ignored); });
}

template<typename Char>
constexpr bool isBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

template<typename Char>
constexpr bool isFieldBlank(Char c)
{
    return c == ' ' || c == '\t';
}

template<typename Char>
constexpr bool isRuleNameEnd(Char c)
{
    return c == '^' || c == '$';
}

bool isLineBreak(char16_t c)
{
    // Printable ASCII first: nearly every character of a list, settled by one comparison.
    if (c > u'\r' && c < 0x85)
        return false;
    return c == u'\n' || c == u'\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

template<typename Char>
Text<Char> trimBlanks(Text<Char> text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

template<typename Char>
bool isDigitsAndDots(Text<Char> text)
{
    return std::all_of(text.begin(), text.end(),
                       [](Char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

QString toString(Text<char> ascii)
{
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

QString toString(Text<char16_t> text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The line rules over one list: which lines and names are taken, which are passed over and
// which count as skipped. Every taken entry goes to the sink as it is found.
class LineRules
{
public:
    explicit LineRules(BlocklistParser::Sink &sink)
        : m_sink(sink)
    { }

    template<typename Char>
    void line(Text<Char> text)
    {
        if (const size_t hash = text.find(static_cast<Char>('#')); hash != Text<Char>::npos)
            text = text.substr(0, hash);
        uncommented(text);
    }

    // A line cut at its first "#". Cutting first passes over the same lines as the rule's
    // order (a line that starts with "#" is left empty) and spares a second trim.
    template<typename Char>
    void uncommented(Text<Char> text)
    {
        text = trimBlanks(text);
        if (text.empty())
            return;
        const Char first = text.front();
        if (first == '!' || first == '[')
            return;
        if (startsWith(text, "@@")) {
            ++skipped;
            return;
        }
        if (startsWith(text, "||")) {
            domainRule(text.substr(2));
            return;
        }
        fields(text);
    }

    // Decoded text, split at every line break it holds.
    void lines(Text<char16_t> text)
    {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || isLineBreak(text[i])) {
                line(text.substr(start, i - start));
                start = i + 1;
            }
        }
    }

    qint64 skipped = 0;

private:
    // A field of a line, or the name of a domain rule. For ASCII the pass that found its end
    // tells whether it is a canonical name with a dot, as nearly every name on a list is: such
    // a name is taken as it is, with no second look.
    template<typename Char>
    struct Field
    {
        Text<Char> text;
        bool isCanonicalName = false;
    };

    // The field that starts at `from`, up to a blank or the text's end.
    static Field<char> fieldAt(Text<char> text, size_t from)
    {
        return nameAt(text.substr(from), isFieldBlank<char>);
    }

    static Field<char16_t> fieldAt(Text<char16_t> text, size_t from)
    {
        const Text<char16_t> rest = text.substr(from);
        const auto end = std::find_if(rest.begin(), rest.end(), isFieldBlank<char16_t>);
        return {rest.substr(0, end - rest.begin())};
    }

    // A domain rule's name: up to its first "^" or "$", or the rule's end.
    static Field<char> ruleName(Text<char> rule) { return nameAt(rule, isRuleNameEnd<char>); }

    static Field<char16_t> ruleName(Text<char16_t> rule)
    {
        const auto end = std::find_if(rule.begin(), rule.end(), isRuleNameEnd<char16_t>);
        return {rule.substr(0, end - rule.begin())};
    }

    // The name at the start of the text up to the first byte that `isEnd`: a canonical name
    // ends where its run of host characters and dots does, at such a byte or the text's end.
    static Field<char> nameAt(Text<char> text, bool (*isEnd)(char))
    {
        const HostName::CanonicalPrefix prefix = HostName::canonicalPrefix(
            QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
        const auto run = static_cast<size_t>(prefix.length);
        if (run == text.size() || isEnd(text[run]))
            return {text.substr(0, run), prefix.canonical && prefix.hasDot};
        const auto end = std::find_if(text.begin() + run, text.end(), isEnd);
        return {text.substr(0, end - text.begin())};
    }

    bool offer(Field<char16_t> field) { return offer(field.text); }

    bool offer(Field<char> field)
    {
        if (!field.isCanonicalName)
            return offer(field.text);
        if (isIgnored(field.text))
            return false;
        m_sink.domain(QLatin1StringView(field.text.data(),
                                        static_cast<qsizetype>(field.text.size())));
        return true;
    }

    // Takes a candidate into its set, or answers false when it is refused. A candidate
    // already taken counts as taken again.
    template<typename Char>
    bool offer(Text<Char> candidate)
    {
        if (startsWith(candidate, "*."))
            candidate.remove_prefix(2);
        if (isIgnored(candidate) || qsizetype(candidate.size()) > HostName::maxInputBytes)
            return false;
        return take(candidate);
    }

    // Nearly every name on a list is already canonical: taken as it is, without a detour
    // through normalize, and never an address.
    bool take(Text<char> ascii)
    {
        const QLatin1StringView name(ascii.data(), static_cast<qsizetype>(ascii.size()));
        if (HostName::isCanonicalName(name)) {
            if (!contains(ascii, '.'))
                return false;
            m_sink.domain(name);
            return true;
        }
        return take(HostName::normalize(toString(ascii)));
    }

    bool take(Text<char16_t> text)
    {
        const QStringView name(text.data(), static_cast<qsizetype>(text.size()));
        if (HostName::isCanonicalName(name)) {
            if (!name.contains(u'.'))
                return false;
            // A canonical name is all ASCII.
            m_sink.domain(QLatin1StringView(name.toLatin1()));
            return true;
        }
        return take(HostName::normalize(name.toString()));
    }

    // What normalize made of a candidate: its forms are all ASCII.
    bool take(const std::optional<QString> &host)
    {
        if (!host)
            return false;
        if (isAddressLiteral(*host)) {
            if (*host == u"::"_s || HostName::isLocal(std::nullopt, *host))
                return false;
            m_sink.address(QLatin1StringView(host->toLatin1()));
            return true;
        }
        if (!host->contains(u'.') || isIgnored(textOf(*host)))
            return false;
        m_sink.domain(QLatin1StringView(host->toLatin1()));
        return true;
    }

    // A hosts file maps every line to the same address or two: the last one that read as an
    // address is remembered rather than parsed again on each line.
    template<typename Char>
    bool isHostsAddress(Text<Char> field)
    {
        if (same(field, m_lastAddress))
            return true;
        const bool mayBeAddress = contains(field, ':') || isDigitsAndDots(field);
        if (!mayBeAddress)
            return false;
        const QString address = toString(field);
        if (!AddressRange::addressBytes(address))
            return false;
        // An address is plain ASCII; kept as bytes, it compares with an ASCII line in place.
        if (std::all_of(field.begin(), field.end(), [](Char c) { return unitOf(c) < 0x80; }))
            m_lastAddress = address.toLatin1().toStdString();
        return true;
    }

    template<typename Char>
    void domainRule(Text<Char> rule)
    {
        const Field<Char> name = ruleName(rule);
        Text<Char> options = rule.substr(name.text.size());
        while (!options.empty() && options.front() == '^')
            options.remove_prefix(1);
        if (!name.isCanonicalName
            && (contains(name.text, '/') || contains(name.text, '*') || contains(name.text, ':')))
            ++skipped;
        else if (!options.empty() && !same(options, "$important"))
            ++skipped;
        else if (!offer(name))
            ++skipped;
    }

    template<typename Char>
    void fields(Text<Char> text)
    {
        // A hosts line that starts with the address of the line before needs no look at it.
        const size_t known = m_lastAddress.size();
        const bool startsWithLastAddress = known > 0 && known < text.size()
            && isFieldBlank(text[known]) && same(text.substr(0, known), m_lastAddress);
        const Field<Char> first =
            startsWithLastAddress ? Field<Char>{text.substr(0, known)} : fieldAt(text, 0);
        size_t position = first.text.size();
        if (position == text.size()) {
            if (!offer(first))
                ++skipped;
            return;
        }
        if (!startsWithLastAddress && !isHostsAddress(first.text)) {
            ++skipped;
            return;
        }
        // The address a hosts line maps its names to is never itself taken.
        for (;;) {
            while (position < text.size() && isFieldBlank(text[position]))
                ++position;
            if (position == text.size())
                break;
            const Field<Char> name = fieldAt(text, position);
            position += name.text.size();
            if (!offer(name) && !isIgnored(name.text))
                ++skipped;
        }
    }

    BlocklistParser::Sink &m_sink;
    std::string m_lastAddress;
};

// The first eight characters packed into one number in the same order as the texts, so that
// most comparisons of the sort need not reach the characters themselves.
quint64 orderKey(QLatin1StringView text)
{
    quint64 key = 0;
    for (qsizetype i = 0; i < 8; ++i)
        key = (key << 8) | (i < text.size() ? static_cast<uchar>(text[i].toLatin1()) : 0);
    return key;
}

// The texts a list names, in the order read, with each one's order key beside its place.
// Sorting moves only the 16-byte key and place, never the texts.
struct Taken
{
    struct Keyed
    {
        quint64 key;
        qsizetype index;
    };

    std::vector<QString> texts;
    std::vector<Keyed> keys;

    void add(QLatin1StringView text)
    {
        keys.push_back({orderKey(text), static_cast<qsizetype>(texts.size())});
        texts.emplace_back(text);
    }
};

// Sorted by key, then by the whole text among equal keys; repeats (which share their key and
// so sit together) are left out.
QStringList sortedDistinct(Taken &&taken)
{
    std::vector<Taken::Keyed> &keys = taken.keys;
    std::vector<QString> &texts = taken.texts;
    {
        std::vector<Taken::Keyed> scratch(keys.size());
        radixSort(keys.data(), keys.size(), scratch.data(),
                  [](const Taken::Keyed &keyed) { return keyed.key; });
    }
    const auto byText = [&](const Taken::Keyed &a, const Taken::Keyed &b) {
        return texts[a.index] < texts[b.index];
    };
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if(run + 1, keys.end(),
                                      [&](const Taken::Keyed &k) { return k.key != run->key; });
        if (end - run > 1)
            std::sort(run, end, byText);
        run = end;
    }
    QStringList result;
    result.reserve(static_cast<qsizetype>(keys.size()));
    quint64 lastKey = 0;
    for (const Taken::Keyed &keyed : keys) {
        QString &text = texts[keyed.index];
        if (!result.isEmpty() && lastKey == keyed.key && result.last() == text)
            continue;
        result.append(std::move(text));
        lastKey = keyed.key;
    }
    return result;
}

// Every entry kept as a text, for the parse that answers the entries themselves. Repeats are
// collapsed once, by the sort at the end: cheaper in time and memory than a hash set.
class Collect final : public BlocklistParser::Sink
{
public:
    void domain(QLatin1StringView name) override { m_domains.add(name); }
    void address(QLatin1StringView address) override { m_addresses.add(address); }

    BlocklistParser::Parsed finish(qint64 skipped)
    {
        return {sortedDistinct(std::move(m_domains)), sortedDistinct(std::move(m_addresses)),
                skipped};
    }

private:
    Taken m_domains;
    Taken m_addresses;
};

// How the reader classes a byte: most are plain; the ASCII line breaks end a line; a byte past
// ASCII sends its line to be decoded; the first "#" of a line is where the line is cut.
enum ByteKind : quint8 { plain, lineBreak, pastAscii, commentMark };

constexpr std::array<ByteKind, 256> byteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int byte = 0x80; byte < 0x100; ++byte)
        kinds[byte] = pastAscii;
    for (const char c : {'\n', '\r', '\v', '\f'})
        kinds[static_cast<uchar>(c)] = lineBreak;
    kinds['#'] = commentMark;
    return kinds;
}();

constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

} // namespace

struct BlocklistParser::Reader::State
{
    explicit State(Sink &sink)
        : rules(sink)
    { }

    // Bytes that end where an ASCII line break was found (or where the input ends). The
    // decoder turns invalid sequences into replacement characters without ever taking an
    // ASCII byte into one, so decoding these bytes on their own gives what decoding the whole
    // input gives for them, and their own line breaks (the Unicode ones) split them further.
    void segment(const char *begin, const char *end, bool hasPastAscii, const char *commentStart)
    {
        if (atStart) {
            // Decoding the whole input would drop one byte-order mark at its very start.
            atStart = false;
            if (std::string_view(begin, end - begin).starts_with(byteOrderMark))
                begin += byteOrderMark.size();
        }
        if (!hasPastAscii) {
            // The scan that found the line's end found its first "#" too.
            if (commentStart)
                end = commentStart;
            rules.uncommented(Text<char>(begin, end - begin));
            return;
        }
        const QString text = decoder.decode(QByteArrayView(begin, end - begin));
        rules.lines(textOf(text));
    }

    // Reads every line of the bytes that ends in them; answers where the unended rest begins.
    const char *lines(const char *begin, const char *end)
    {
        const char *lineStart = begin;
        bool hasPastAscii = false;
        const char *commentStart = nullptr;
        const char *byte = begin;
        while (byte != end) {
            byte = nextNotPlain(byte, end);
            if (byte == end)
                break;
            const ByteKind kind = byteKinds[static_cast<uchar>(*byte)];
            if (kind == pastAscii) {
                hasPastAscii = true;
            } else if (kind == commentMark) {
                if (!commentStart)
                    commentStart = byte;
            } else if (kind == lineBreak) {
                segment(lineStart, byte, hasPastAscii, commentStart);
                lineStart = byte + 1;
                hasPastAscii = false;
                commentStart = nullptr;
            }
            ++byte;
        }
        return lineStart;
    }

    // The first byte from `byte` on that may not be plain, eight bytes at a time: one past
    // ASCII, below "\x0e" (the line breaks and a few plain control bytes) or "#".
    static const char *nextNotPlain(const char *byte, const char *end)
    {
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highBits = 0x8080808080808080ULL;
        while (end - byte >= 8) {
            const quint64 word = qFromLittleEndian<quint64>(byte);
            const quint64 hashes = word ^ (ones * '#');
            // The usual tests for a byte below a value and for a zero byte, exact for the
            // lowest byte they flag.
            const quint64 flagged = (word | ((word - ones * 0x0e) & ~word)
                                     | ((hashes - ones) & ~hashes))
                & highBits;
            if (flagged != 0)
                return byte + qCountTrailingZeroBits(flagged) / 8;
            byte += 8;
        }
        while (byte != end && byteKinds[static_cast<uchar>(*byte)] == plain)
            ++byte;
        return byte;
    }

    void pendingSegment()
    {
        const char *begin = pending.constData();
        const char *end = begin + pending.size();
        const bool hasPastAscii = std::any_of(
            begin, end, [](char c) { return byteKinds[static_cast<uchar>(c)] == pastAscii; });
        const char *commentStart = std::find(begin, end, '#');
        segment(begin, end, hasPastAscii, commentStart == end ? nullptr : commentStart);
        pending.clear();
    }

    LineRules rules;
    // A byte-order mark decoded anywhere but at the very start stays a character, as it does
    // when the whole input is decoded at once.
    QStringDecoder decoder{QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom};
    // The line read so far when a piece ended inside it.
    QByteArray pending;
    bool atStart = true;
};

BlocklistParser::Reader::Reader(Sink &sink)
    : m_state(std::make_unique<State>(sink))
{ }

BlocklistParser::Reader::~Reader() = default;

void BlocklistParser::Reader::feed(QByteArrayView bytes)
{
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    if (!m_state->pending.isEmpty()) {
        const char *lineEnd = std::find_if(begin, end, [](char c) {
            return byteKinds[static_cast<uchar>(c)] == lineBreak;
        });
        m_state->pending.append(begin, lineEnd - begin);
        if (lineEnd == end)
            return;
        m_state->pendingSegment();
        begin = lineEnd + 1;
    }
    const char *rest = m_state->lines(begin, end);
    m_state->pending.append(rest, end - rest);
}

qint64 BlocklistParser::Reader::finish()
{
    m_state->pendingSegment();
    return m_state->rules.skipped;
}

void BlocklistParser::TableSink::domain(QLatin1StringView name)
{
    m_entries.add(name);
}

void BlocklistParser::TableSink::address(QLatin1StringView address)
{
    m_entries.add(address);
}

BlocklistParser::Parsed BlocklistParser::parse(QStringView text)
{
    Collect collect;
    LineRules rules(collect);
    rules.lines(textOf(text));
    return collect.finish(rules.skipped);
}

BlocklistParser::Parsed BlocklistParser::parseUtf8(QByteArrayView bytes)
{
    Collect collect;
    Reader reader(collect);
    reader.feed(bytes);
    return collect.finish(reader.finish());
}

BlocklistParser::Counts BlocklistParser::countUtf8(QByteArrayView bytes)
{
    ProtectionIndexEntries entries;
    entries.reserve(bytes.size() / shortestEntryBytes + 1);
    TableSink sink(entries);
    Reader reader(sink);
    reader.feed(bytes);
    const qint64 skipped = reader.finish();
    return {entries.endCountedList(0), skipped};
}

} // namespace zoradur
