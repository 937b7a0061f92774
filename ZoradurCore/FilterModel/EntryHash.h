#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>

namespace zoradur {

// The hash behind every entry of the Protection index: FNV-1a over a text's UTF-8 bytes, mixed
// by MurmurHash3's fmix64. The index keeps the top 56 bits of it (the low byte gives way to
// the list number); the whole 64 bits tell a list's texts apart while it is read. Inline,
// because the builder and the lookups hash in their innermost loops.
namespace EntryHash {

inline constexpr quint64 offsetBasis = 0xcbf29ce484222325ULL;
inline constexpr quint64 prime = 0x100000001b3ULL;
// The byte of an entry that names its list.
inline constexpr quint64 slotMask = 0xffULL;

constexpr quint64 fnv1a(quint64 hash, uchar byte)
{
    return (hash ^ byte) * prime;
}

constexpr quint64 fmix64(quint64 k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// The hash of a text, all 64 bits. Its UTF-8 bytes are made on the fly, so that a parent
// domain hashes straight from the host's characters. An unpaired surrogate counts as '?', as
// QString::toUtf8 writes it.
inline quint64 full(QStringView text)
{
    quint64 hash = offsetBasis;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            hash = fnv1a(hash, static_cast<uchar>(unit));
        } else if (unit < 0x800) {
            hash = fnv1a(hash, static_cast<uchar>(0xc0 | (unit >> 6)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | (unit & 0x3f)));
        } else if (QChar::isSurrogate(unit)) {
            if (QChar::isHighSurrogate(unit) && i + 1 < size
                && QChar::isLowSurrogate(text[i + 1].unicode())) {
                const char32_t point = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
                ++i;
                hash = fnv1a(hash, static_cast<uchar>(0xf0 | (point >> 18)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | ((point >> 12) & 0x3f)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | ((point >> 6) & 0x3f)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | (point & 0x3f)));
            } else {
                hash = fnv1a(hash, static_cast<uchar>('?'));
            }
        } else {
            hash = fnv1a(hash, static_cast<uchar>(0xe0 | (unit >> 12)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | ((unit >> 6) & 0x3f)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | (unit & 0x3f)));
        }
    }
    return fmix64(hash);
}

// The same for a text of ASCII bytes, which are their own UTF-8.
inline quint64 full(QLatin1StringView ascii)
{
    quint64 hash = offsetBasis;
    for (const char c : ascii)
        hash = fnv1a(hash, static_cast<uchar>(c));
    return fmix64(hash);
}

// The hashes of four texts at once, their units taken as bytes: each hash waits on its
// previous multiplication at every byte, but the four are independent, so they run side by
// side over the length the texts share. Answers the bitwise or of every unit, so that a caller
// with UTF-16 texts can tell whether all were ASCII (and the hashes right).
template<typename Unit>
char16_t full4(const std::array<const Unit *, 4> &texts, const std::array<qsizetype, 4> &sizes,
               quint64 *hashes)
{
    std::array<quint64, 4> lanes;
    lanes.fill(offsetBasis);
    char16_t seen = 0;
    const qsizetype shared = *std::min_element(sizes.begin(), sizes.end());
    for (qsizetype i = 0; i < shared; ++i) {
        for (int lane = 0; lane < 4; ++lane) {
            const auto unit = static_cast<char16_t>(texts[lane][i]);
            seen |= unit;
            lanes[lane] = fnv1a(lanes[lane], static_cast<uchar>(unit));
        }
    }
    for (int lane = 0; lane < 4; ++lane) {
        for (qsizetype i = shared; i < sizes[lane]; ++i) {
            const auto unit = static_cast<char16_t>(texts[lane][i]);
            seen |= unit;
            lanes[lane] = fnv1a(lanes[lane], static_cast<uchar>(unit));
        }
        hashes[lane] = fmix64(lanes[lane]);
    }
    return seen;
}

// The hash with its low byte cleared: what an entry holds besides its list number.
constexpr quint64 entry(quint64 fullHash)
{
    return fullHash & ~slotMask;
}

} // namespace EntryHash

} // namespace zoradur
