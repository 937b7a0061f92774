#include "DomainPolicy.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DomainPolicy {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isNewline(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

template<typename Predicate>
QStringView trimmed(QStringView text, Predicate trim)
{
    while (!text.isEmpty() && trim(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && trim(text.back()))
        text.chop(1);
    return text;
}

QStringView trimmedDots(QStringView text)
{
    return trimmed(text, [](QChar c) { return c == u'.'; });
}

// Address-like leading fields of a hosts-file line ("0.0.0.0", "::1") are the mapping's
// target, not the names to block.
bool looksLikeAddress(QStringView field)
{
    return field.contains(u':') || std::all_of(field.begin(), field.end(), [](QChar c) {
               return isAsciiDigit(c) || c == u'.';
           });
}

bool isReserved(QStringView name)
{
    return std::find(reservedHostNames.begin(), reservedHostNames.end(), name)
        != reservedHostNames.end();
}

bool isValidLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > maxLabelLength)
        return false;
    if (label.front() == u'-' || label.back() == u'-')
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-'; });
}

bool isValidHostName(QStringView name)
{
    if (isReserved(name) || name.size() > maxNameLength)
        return false;
    const QList<QStringView> labels = name.split(u'.');
    if (labels.size() < 2 || !std::any_of(name.begin(), name.end(), isAsciiLetter))
        return false;
    return std::all_of(labels.begin(), labels.end(), isValidLabel);
}

// Addresses that mean "this machine" or "everything" would block nothing useful or block all.
bool isRefusedRange(const AddressRange &range)
{
    static const QByteArray ipv6Loopback = QByteArray(15, '\0') + '\x01';
    const bool allZero =
        std::all_of(range.bytes.begin(), range.bytes.end(), [](char byte) { return byte == 0; });
    return allZero || static_cast<quint8>(range.bytes.front()) == 127 || range.bytes == ipv6Loopback
        || range.prefix == 0;
}

QString failureText(const char *message)
{
    return QCoreApplication::translate("DomainPolicy", message);
}

} // namespace

Result<QStringList> parseList(const QByteArray &data)
{
    if (data.size() > maxListBytes)
        return Result<QStringList>::failure(
            failureText(QT_TRANSLATE_NOOP("DomainPolicy", "List is larger than 5 MB.")));

    // The decoder is told to keep a byte-order mark so that exactly one is dropped here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QSet<QString> entries;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && !isNewline(text.at(lineEnd)))
            ++lineEnd;
        QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        if (const qsizetype comment = line.indexOf(u'#'); comment >= 0)
            line = line.first(comment);
        line = trimmed(line, isSpaceOrTab);
        if (line.isEmpty())
            continue;
        if (line.contains(u'|') || line.startsWith(u'!') || line.startsWith(u'['))
            return Result<QStringList>::failure(failureText(QT_TRANSLATE_NOOP(
                "DomainPolicy",
                "Use a plain domains or hosts list; Adblock syntax is not supported.")));

        QList<QStringView> fields;
        for (qsizetype i = 0; i < line.size();) {
            while (i < line.size() && line.at(i).isSpace())
                ++i;
            const qsizetype fieldStart = i;
            while (i < line.size() && !line.at(i).isSpace())
                ++i;
            if (i > fieldStart)
                fields.append(line.sliced(fieldStart, i - fieldStart));
        }
        // A single field is always a candidate, even when it is an address or a range.
        auto candidate = fields.cbegin();
        if (fields.size() > 1) {
            while (candidate != fields.cend() && looksLikeAddress(*candidate))
                ++candidate;
        }
        for (; candidate != fields.cend(); ++candidate) {
            const std::optional<QString> accepted = entry(*candidate);
            if (!accepted)
                continue;
            entries.insert(*accepted);
            if (entries.size() > maxEntries)
                return Result<QStringList>::failure(
                    failureText(QT_TRANSLATE_NOOP("DomainPolicy", "Use at most 10,000 domains.")));
        }
    }

    if (entries.isEmpty())
        return Result<QStringList>::failure(
            failureText(QT_TRANSLATE_NOOP("DomainPolicy", "No domains found in list.")));
    QStringList sorted = entries.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::optional<QString> entry(QStringView text)
{
    const QString lowered = text.toString().toLower();
    QStringView value = trimmed(lowered, isSpaceOrTab);
    if (value.startsWith(u"*."))
        value = value.sliced(2);
    value = trimmedDots(value);

    if (const std::optional<AddressRange> range = AddressRange::parse(value)) {
        if (isRefusedRange(*range))
            return std::nullopt;
        // Host bits stay as written: the list shows the person what they typed.
        return range->description();
    }
    if (!isValidHostName(value))
        return std::nullopt;
    return value.toString();
}

QString normalizedName(const QString &text)
{
    // Lower-casing shares the text when nothing changes; so does returning it whole.
    const QString lowered = text.toLower();
    QStringView value = lowered;
    if (value.startsWith(u"*."))
        value = value.sliced(2);
    value = trimmedDots(value);
    return value.size() == lowered.size() ? lowered : value.toString();
}

bool matches(QStringView host, QStringView domain)
{
    const QString loweredHost = host.toString().toLower();
    const QStringView name = trimmedDots(loweredHost);
    const QString normalizedDomain = normalizedName(domain.toString());
    if (normalizedDomain.isEmpty())
        return false;
    return name == normalizedDomain
        || (name.endsWith(normalizedDomain)
            && name.at(name.size() - normalizedDomain.size() - 1) == u'.');
}

std::optional<QByteArray> flowAddressBytes(const std::optional<QString> &host,
                                           const std::optional<QString> &address)
{
    if (address) {
        if (std::optional<QByteArray> bytes = AddressRange::addressBytes(*address))
            return bytes;
    }
    if (host)
        return AddressRange::addressBytes(*host);
    return std::nullopt;
}

std::optional<QString> blocked(const std::optional<QString> &host,
                               const std::optional<QString> &address, const QString &app,
                               const QStringList &domains, const Exceptions &exceptions)
{
    const std::optional<QByteArray> bytes = flowAddressBytes(host, address);
    const auto covers = [&](const QString &listed) {
        if (const std::optional<AddressRange> range = AddressRange::parse(listed))
            return bytes && range->contains(*bytes);
        return host && matches(*host, listed);
    };

    if (const auto exempt = exceptions.constFind(app); exempt != exceptions.cend()) {
        if (std::any_of(exempt->cbegin(), exempt->cend(), covers))
            return std::nullopt;
    }
    const auto hit = std::find_if(domains.cbegin(), domains.cend(), covers);
    if (hit == domains.cend())
        return std::nullopt;
    return *hit;
}

} // namespace zoradur::DomainPolicy
