#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

// An IPv4 or IPv6 address with the number of leading bits that count. Block lists and
// connection rules both use it, so a range means the same thing in either place.
struct AddressRange
{
    // 4 bytes for IPv4, 16 for IPv6, in network order.
    QByteArray bytes;
    // 0 to 8 × the byte count. The bits after it are kept as written (10.1.2.3/8 stays so);
    // matching ignores them.
    int prefix = 0;

    // The bytes of an address literal, IPv4 dotted or IPv6, ignoring a zone ("%en0"). An
    // IPv4-mapped IPv6 address gives its 4 IPv4 bytes, so it matches IPv4 ranges.
    [[nodiscard]] static std::optional<QByteArray> addressBytes(QStringView text);
    // The same into a buffer of the caller's, for paths that must not touch the heap: the
    // number of bytes written (4 or 16), or 0 for no address.
    [[nodiscard]] static int addressBytes(QStringView text, std::array<quint8, 16> &bytes);
    // An address alone (full prefix) or "address/prefix".
    [[nodiscard]] static std::optional<AddressRange> parse(QStringView text);

    int fullPrefix() const { return static_cast<int>(bytes.size()) * 8; }
    // Same family and the same leading `prefix` bits.
    bool contains(const QByteArray &address) const;
    // The same range with every bit after the prefix cleared.
    AddressRange masked() const;
    // Dotted decimal or the system's compressed IPv6 form, with "/prefix" unless every bit
    // counts.
    QString description() const;

    bool operator==(const AddressRange &) const = default;
};

} // namespace zoradur
