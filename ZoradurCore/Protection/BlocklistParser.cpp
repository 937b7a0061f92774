#include "BlocklistParser.h"

#include "FilterModel/AddressRange.h"
#include "FilterModel/HostName.h"

#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Names every hosts file maps to the loopback address; never taken and, in hosts lines,
// not worth counting as skipped.
constexpr std::array<QStringView, 12> ignoredNames{
    u"localhost",       u"localhost.localdomain", u"local",          u"broadcasthost",
    u"ip6-localhost",   u"ip6-loopback",          u"ip6-localnet",   u"ip6-mcastprefix",
    u"ip6-allnodes",    u"ip6-allrouters",        u"ip6-allhosts",   u"0.0.0.0",
};

bool isIgnored(QStringView name)
{
    return std::find(ignoredNames.begin(), ignoredNames.end(), name) != ignoredNames.end();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

bool isLineBreak(char16_t c)
{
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

class Collector
{
public:
    // Takes a candidate into its set, or answers false when it is refused. A candidate
    // already taken counts as taken again.
    bool offer(QStringView candidate)
    {
        if (candidate.startsWith(u"*."))
            candidate = candidate.sliced(2);
        if (isIgnored(candidate) || candidate.size() > HostName::maxInputBytes)
            return false;
        const std::optional<QString> host = HostName::normalize(candidate.toString());
        if (!host)
            return false;
        if (isAddressLiteral(*host)) {
            if (*host == u"::"_s || HostName::isLocal(std::nullopt, *host))
                return false;
            addresses.insert(*host);
            return true;
        }
        if (!host->contains(u'.') || isIgnored(*host))
            return false;
        domains.insert(*host);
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
        if (text.startsWith(u"@@")) {
            ++skipped;
            return;
        }
        if (text.startsWith(u"||")) {
            domainRule(text.sliced(2));
            return;
        }
        fields(text);
    }

    QSet<QString> domains;
    QSet<QString> addresses;
    qint64 skipped = 0;

private:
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
        const auto isFieldBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
        const auto split = std::find_if(text.begin(), text.end(), isFieldBlank);
        first = text.first(split - text.begin());
        rest = text.sliced(split - text.begin());
        if (rest.isEmpty()) {
            if (!offer(first))
                ++skipped;
            return;
        }
        const bool mayBeAddress = first.contains(u':') || isDigitsAndDots(first);
        if (!mayBeAddress || !AddressRange::addressBytes(first)) {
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

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

BlocklistParser::Parsed BlocklistParser::parse(QStringView text)
{
    Collector collector;
    // Lines are walked in place: a list can run to tens of megabytes.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i].unicode())) {
            collector.line(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return {sorted(collector.domains), sorted(collector.addresses), collector.skipped};
}

} // namespace zoradur
