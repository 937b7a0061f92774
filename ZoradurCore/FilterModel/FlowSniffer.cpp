#include "FlowSniffer.h"

#include "HostName.h"

#include <algorithm>
#include <array>

namespace zoradur::FlowSniffer {

namespace {

// In the order they are tried; each with its trailing space.
constexpr std::array<QByteArrayView, 8> httpMethods{"GET ",    "POST ",    "PUT ",   "HEAD ",
                                                    "DELETE ", "OPTIONS ", "PATCH ", "CONNECT "};

// The methods are ASCII, so comparing bytes gives the answer a comparison of the decoded text
// would: any other byte decodes to a character no method holds.
bool startsLikeRequest(QByteArrayView head)
{
    return std::any_of(httpMethods.begin(), httpMethods.end(), [&](QByteArrayView method) {
        return head.startsWith(method) || method.startsWith(head);
    });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// No character outside ASCII lower-cases to one of "host:", so the header name can be
// compared as bytes before anything is decoded.
bool isHostHeader(QByteArrayView line)
{
    static constexpr QByteArrayView prefix = "host:";
    if (line.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), line.begin(),
                      [](char expected, char actual) { return expected == asciiLower(actual); });
}

QByteArrayView trimmedSpacesAndTabs(QByteArrayView text)
{
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t';
    };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The host of a Host header value, without a port: "[v6]:443" gives "v6"; "name:80" gives
// "name"; a value with several colons is an unbracketed IPv6 literal and stays whole.
QString hostOfHeaderValue(QByteArrayView value)
{
    const QString text = QString::fromUtf8(trimmedSpacesAndTabs(value));
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']', 1);
        return close < 0 ? text.sliced(1) : text.sliced(1, close - 1);
    }
    if (text.count(u':') == 1)
        return text.first(text.indexOf(u':'));
    return text;
}

} // namespace

Result sniff(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return Result::needMore(5);
    if (static_cast<quint8>(bytes.front()) == 22)
        return sniffTLS(bytes);
    return sniffHTTP(bytes);
}

Result sniffHTTP(QByteArrayView bytes)
{
    const qsizetype received = bytes.size();
    const QByteArrayView head = bytes.first(std::min(received, maxHttpBytes));
    if (!startsLikeRequest(head))
        return Result::unknown();
    // A request still arriving: ask for up to 1024 bytes more, never past the limit.
    const Result waitForMore = received < maxHttpBytes
        ? Result::needMore(std::min(received + 1024, maxHttpBytes))
        : Result::tooLarge();

    QByteArrayView requestLine;
    bool hasRequestLine = false;
    std::optional<QByteArrayView> hostValue;
    // Only complete lines count: the bytes after the last line feed are still arriving.
    for (qsizetype lineStart = 0;;) {
        const qsizetype lineEnd = head.indexOf('\n', lineStart);
        if (lineEnd < 0)
            break;
        QByteArrayView line = head.sliced(lineStart, lineEnd - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        lineStart = lineEnd + 1;
        if (!hasRequestLine) {
            requestLine = line;
            hasRequestLine = true;
            continue;
        }
        if (line.isEmpty()) {
            if (!hostValue)
                return Result::address();
            const std::optional<QString> host = HostName::normalize(hostOfHeaderValue(*hostValue));
            if (!host)
                return Result::unknown();
            if (isAddressLiteral(*host))
                return Result::address();
            return Result::name(*host);
        }
        if (!hostValue && isHostHeader(line))
            hostValue = line.sliced(5);
    }
    if (!hasRequestLine || requestLine.indexOf(" HTTP/1.") >= 0)
        return waitForMore;
    return Result::unknown();
}

QByteArray dataBytes(QByteArrayView data)
{
    return data.toByteArray();
}

} // namespace zoradur::FlowSniffer
