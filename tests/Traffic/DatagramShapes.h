#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// The datagrams of the accuracy tests' UDP transfers, shared by the test's server and the
// transfer program. A plain transfer asks for its data with the eight bytes of the count,
// big-endian, and its data are any bytes. A QUIC-shaped transfer looks on the wire as a QUIC
// connection does: it asks with a long-header Initial packet padded to 1,200 bytes, the count
// after the header, and its data go in short-header packets of 1,200 bytes. Neither is real
// QUIC: only the sizes and shapes matter, as the counters read lengths alone.
namespace zoradur::test::DatagramShapes {

inline constexpr std::size_t datagramSize = 1200;
inline constexpr std::size_t plainRequestSize = 8;
// The Initial's header: type and version, both connection ids, an empty token, the length
// and a four-byte packet number.
inline constexpr std::size_t initialHeaderSize = 30;
inline constexpr std::uint32_t quicVersion = 1;

inline void putCount(unsigned char *at, std::uint64_t count)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(count >> (56 - 8 * i));
}

inline std::uint64_t takeCount(const unsigned char *at)
{
    std::uint64_t count = 0;
    for (int i = 0; i < 8; ++i)
        count = count << 8 | at[i];
    return count;
}

inline std::vector<unsigned char> request(std::uint64_t asked, bool quic)
{
    if (!quic) {
        std::vector<unsigned char> datagram(plainRequestSize);
        putCount(datagram.data(), asked);
        return datagram;
    }
    std::vector<unsigned char> datagram(datagramSize, 0);
    datagram[0] = 0xc3; // long header, fixed bit, Initial, four-byte packet number
    for (int i = 0; i < 4; ++i)
        datagram[1 + i] = static_cast<unsigned char>(quicVersion >> (24 - 8 * i));
    datagram[5] = 8;
    std::memset(&datagram[6], 0xd1, 8);
    datagram[14] = 8;
    std::memset(&datagram[15], 0x5c, 8);
    datagram[23] = 0; // no token
    const std::size_t length = datagramSize - 26;
    datagram[24] = static_cast<unsigned char>(0x40 | (length >> 8));
    datagram[25] = static_cast<unsigned char>(length & 0xff);
    putCount(&datagram[initialHeaderSize], asked);
    return datagram;
}

// The count a request asks for; none for a datagram of data.
inline std::optional<std::uint64_t> askedIn(const unsigned char *datagram, std::size_t size)
{
    if (size == plainRequestSize)
        return takeCount(datagram);
    if (size == datagramSize && datagram[0] == 0xc3 && datagram[1] == 0 && datagram[2] == 0
        && datagram[3] == 0 && datagram[4] == quicVersion)
        return takeCount(datagram + initialHeaderSize);
    return std::nullopt;
}

// Makes a datagram of data look like a short-header packet.
inline void shapeData(unsigned char *datagram, std::size_t size, std::uint32_t number)
{
    if (size < 13)
        return;
    datagram[0] = 0x43; // short header, fixed bit, four-byte packet number
    std::memset(datagram + 1, 0xd1, 8);
    for (int i = 0; i < 4; ++i)
        datagram[9 + i] = static_cast<unsigned char>(number >> (24 - 8 * i));
}

} // namespace zoradur::test::DatagramShapes
