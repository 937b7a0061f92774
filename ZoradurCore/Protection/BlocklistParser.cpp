#include "BlocklistParser.h"

#include "FilterModel/AddressRange.h"
#include "FilterModel/HostName.h"
#include "FilterModel/RadixSort.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Names every hosts file maps to the loopback address; never taken and, in hosts lines,
// not worth counting as skipped.
constexpr std::array<QStringView, 12> ignoredNames{
    u"localhost",     u"localhost.localdomain", u"local",        u"broadcasthost",
    u"ip6-localhost", u"ip6-loopback",          u"ip6-localnet", u"ip6-mcastprefix",
    u"ip6-allnodes",  u"ip6-allrouters",        u"ip6-allhosts", u"0.0.0.0",
};

constexpr qsizetype utf8PieceBytes = 1 << 20;

// Equal texts, compared in line: the parser asks this several times for every line.
bool same(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool startsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && same(text.first(prefix.size()), prefix);
}

bool isIgnored(QStringView name)
{
    return std::any_of(ignoredNames.begin(), ignoredNames.end(),
                       [name](QStringView ignored) { return same(ignored, name); });
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

bool isLineBreak(char16_t c)
{
    // Printable ASCII first: nearly every character of a list, settled by one comparison.
    if (c > u'\r' && c < 0x85)
        return false;
    return c == u'\n' || c == u'\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isDigitsAndDots(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

// The first eight characters packed into one number in the same order as the texts, so that
// most comparisons of the sort need not reach the characters themselves. Characters past
// ASCII (normalised hosts have none) are clamped, which keeps the order and leaves ties to
// the full comparison.
quint64 orderKey(QStringView text)
{
    quint64 key = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const char16_t c = i < text.size() ? text[i].unicode() : 0;
        key = (key << 8) | std::min<char16_t>(c, 0x7f);
    }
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

    void add(QString text)
    {
        keys.push_back({orderKey(text), static_cast<qsizetype>(texts.size())});
        texts.push_back(std::move(text));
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

class Collector
{
public:
    // Takes a candidate into its set, or answers false when it is refused. A candidate
    // already taken counts as taken again.
    bool offer(QStringView candidate)
    {
        if (startsWith(candidate, u"*."))
            candidate = candidate.sliced(2);
        if (isIgnored(candidate) || candidate.size() > HostName::maxInputBytes)
            return false;
        // Nearly every name on a list is already canonical: taken as it is, without a detour
        // through normalize, and never an address.
        if (HostName::isCanonicalName(candidate)) {
            if (!candidate.contains(u'.'))
                return false;
            domains.add(candidate.toString());
            return true;
        }
        const std::optional<QString> host = HostName::normalize(candidate.toString());
        if (!host)
            return false;
        if (isAddressLiteral(*host)) {
            if (*host == u"::"_s || HostName::isLocal(std::nullopt, *host))
                return false;
            addresses.add(*host);
            return true;
        }
        if (!host->contains(u'.') || isIgnored(*host))
            return false;
        domains.add(*host);
        return true;
    }

    void line(QStringView text)
    {
        text = trimBlanks(text);
        if (text.isEmpty())
            return;
        const QChar first = text.front();
        if (first == u'#' || first == u'!' || first == u'[')
            return;
        if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
            text = trimBlanks(text.first(hash));
        if (text.isEmpty())
            return;
        if (startsWith(text, u"@@")) {
            ++skipped;
            return;
        }
        if (startsWith(text, u"||")) {
            domainRule(text.sliced(2));
            return;
        }
        fields(text);
    }

    // Repeats are collapsed once, by the sort at the end: cheaper in time and memory than a
    // hash set over a million names.
    Taken domains;
    Taken addresses;
    qint64 skipped = 0;

    // Lines are walked in place: a list can run to tens of megabytes.
    void lines(QStringView text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || isLineBreak(text[i].unicode())) {
                line(text.sliced(start, i - start));
                start = i + 1;
            }
        }
    }

    BlocklistParser::Parsed finish()
    {
        return {sortedDistinct(std::move(domains)), sortedDistinct(std::move(addresses)), skipped};
    }

private:
    QString m_lastAddress;

    // A hosts file maps every line to the same address or two: the last one that read as an
    // address is remembered rather than parsed again on each line.
    bool isHostsAddress(QStringView field)
    {
        if (same(field, m_lastAddress))
            return true;
        const bool mayBeAddress = field.contains(u':') || isDigitsAndDots(field);
        if (!mayBeAddress || !AddressRange::addressBytes(field))
            return false;
        m_lastAddress = field.toString();
        return true;
    }

    void domainRule(QStringView rule)
    {
        qsizetype end = 0;
        while (end < rule.size() && rule[end] != u'^' && rule[end] != u'$')
            ++end;
        const QStringView name = rule.first(end);
        QStringView options = rule.sliced(end);
        while (options.startsWith(u'^'))
            options = options.sliced(1);
        if (name.contains(u'/') || name.contains(u'*') || name.contains(u':'))
            ++skipped;
        else if (!options.isEmpty() && options != u"$important")
            ++skipped;
        else if (!offer(name))
            ++skipped;
    }

    void fields(QStringView text)
    {
        QStringView first;
        QStringView rest;
        const auto isFieldBlank = [](QChar c) {
            return c == u' ' || c == u'\t';
        };
        const auto split = std::find_if(text.begin(), text.end(), isFieldBlank);
        first = text.first(split - text.begin());
        rest = text.sliced(split - text.begin());
        if (rest.isEmpty()) {
            if (!offer(first))
                ++skipped;
            return;
        }
        if (!isHostsAddress(first)) {
            ++skipped;
            return;
        }
        // The address a hosts line maps its names to is never itself taken.
        qsizetype position = 0;
        while (position < rest.size()) {
            while (position < rest.size() && isFieldBlank(rest[position]))
                ++position;
            const qsizetype start = position;
            while (position < rest.size() && !isFieldBlank(rest[position]))
                ++position;
            if (position == start)
                break;
            const QStringView name = rest.sliced(start, position - start);
            if (!offer(name) && !isIgnored(name))
                ++skipped;
        }
    }
};

} // namespace

BlocklistParser::Parsed BlocklistParser::parse(QStringView text)
{
    Collector collector;
    collector.lines(text);
    return collector.finish();
}

BlocklistParser::Parsed BlocklistParser::parseUtf8(QByteArrayView bytes)
{
    Collector collector;
    // Decoded a piece at a time, each ending after a line feed: a line feed is never part of
    // a longer sequence, so every piece decodes as it would inside the whole text.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = std::min(start + utf8PieceBytes, bytes.size());
        if (end < bytes.size()) {
            const qsizetype feed = bytes.indexOf('\n', end - 1);
            end = feed < 0 ? bytes.size() : feed + 1;
        }
        collector.lines(QString::fromUtf8(bytes.sliced(start, end - start)));
        start = end;
    }
    return collector.finish();
}

} // namespace zoradur
