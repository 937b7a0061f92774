#include "AddressRange.h"

#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Longer than any address text the system reader accepts, zone excluded.
constexpr qsizetype maxAddressText = 63;

bool isAddressCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')
        || u == u'.' || u == u':';
}

bool isIPv4Mapped(const in6_addr &address)
{
    static constexpr std::array<unsigned char, 12> mappedPrefix{0, 0, 0, 0, 0,    0,
                                                                0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.s6_addr, mappedPrefix.data(), mappedPrefix.size()) == 0;
}

// Clamped so that a range built by hand with an out-of-range prefix cannot read past its bytes.
int effectivePrefix(const AddressRange &range)
{
    return std::clamp(range.prefix, 0, range.fullPrefix());
}

} // namespace

std::optional<QByteArray> AddressRange::addressBytes(QStringView text)
{
    std::array<quint8, 16> bytes{};
    const int size = addressBytes(text, bytes);
    if (size == 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), size);
}

int AddressRange::addressBytes(QStringView text, std::array<quint8, 16> &bytes)
{
    const qsizetype zone = text.indexOf(u'%');
    if (zone >= 0)
        text = text.first(zone);
    // The system reader takes a C string: checking the characters first keeps an embedded NUL
    // (which would end the text early) and anything that is plainly a name away from it.
    if (text.isEmpty() || text.size() > maxAddressText
        || !std::all_of(text.begin(), text.end(), isAddressCharacter))
        return 0;
    std::array<char, maxAddressText + 1> ascii{};
    std::transform(text.begin(), text.end(), ascii.begin(),
                   [](QChar c) { return static_cast<char>(c.unicode()); });

    in_addr v4{};
    if (inet_pton(AF_INET, ascii.data(), &v4) == 1) {
        std::memcpy(bytes.data(), &v4.s_addr, 4);
        return 4;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, ascii.data(), &v6) == 1) {
        if (isIPv4Mapped(v6)) {
            std::memcpy(bytes.data(), v6.s6_addr + 12, 4);
            return 4;
        }
        std::memcpy(bytes.data(), v6.s6_addr, 16);
        return 16;
    }
    return 0;
}

std::optional<AddressRange> AddressRange::parse(QStringView text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0 && text.indexOf(u'/', slash + 1) >= 0)
        return std::nullopt;
    std::optional<QByteArray> address = addressBytes(slash < 0 ? text : text.first(slash));
    if (!address)
        return std::nullopt;
    AddressRange range{std::move(*address), 0};
    const int full = range.fullPrefix();
    if (slash < 0) {
        range.prefix = full;
        return range;
    }
    const QStringView length = text.sliced(slash + 1);
    if (length.isEmpty())
        return std::nullopt;
    int prefix = 0;
    for (const QChar c : length) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        prefix = prefix * 10 + (c.unicode() - u'0');
        if (prefix > full)
            return std::nullopt;
    }
    range.prefix = prefix;
    return range;
}

bool AddressRange::contains(const QByteArray &address) const
{
    if (address.size() != bytes.size())
        return false;
    const int prefixBits = effectivePrefix(*this);
    const qsizetype wholeBytes = prefixBits / 8;
    if (std::memcmp(address.constData(), bytes.constData(), static_cast<size_t>(wholeBytes)) != 0)
        return false;
    const int restBits = prefixBits % 8;
    if (restBits == 0)
        return true;
    const auto mask = static_cast<quint8>(0xff << (8 - restBits));
    return (static_cast<quint8>(address.at(wholeBytes)) & mask)
        == (static_cast<quint8>(bytes.at(wholeBytes)) & mask);
}

AddressRange AddressRange::masked() const
{
    AddressRange result = *this;
    const int prefixBits = effectivePrefix(*this);
    for (qsizetype i = 0; i < result.bytes.size(); ++i) {
        const int keptBits = std::clamp(prefixBits - static_cast<int>(i) * 8, 0, 8);
        const auto mask = static_cast<quint8>(keptBits == 0 ? 0 : 0xff << (8 - keptBits));
        result.bytes[i] = static_cast<char>(static_cast<quint8>(result.bytes.at(i)) & mask);
    }
    return result;
}

QString AddressRange::description() const
{
    QString address;
    if (bytes.size() == 4) {
        QStringList parts;
        for (const char byte : bytes)
            parts.append(QString::number(static_cast<quint8>(byte)));
        address = parts.join(u'.');
    } else if (bytes.size() == 16) {
        in6_addr v6{};
        std::memcpy(v6.s6_addr, bytes.constData(), 16);
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (inet_ntop(AF_INET6, &v6, text.data(), text.size()))
            address = QString::fromLatin1(text.data());
    }
    if (prefix == fullPrefix())
        return address;
    return address + u'/' + QString::number(prefix);
}

} // namespace zoradur
