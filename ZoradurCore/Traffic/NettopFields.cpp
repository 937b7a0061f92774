#include "NettopFields.h"

#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zoradur::nettop {

qsizetype indexOfMark(QStringView text, QStringView mark)
{
    const qsizetype last = text.size() - mark.size();
    for (qsizetype from = 0; from <= last; ++from) {
        if (text[from] == mark.front() && text.sliced(from, mark.size()) == mark)
            return from;
    }
    return -1;
}

RowScan scanRow(QStringView line)
{
    static constexpr QStringView socketMark = u"<->";
    static constexpr QStringView headerMark = u",bytes_in,bytes_out,";
    RowScan scan;
    const char16_t *const begin = line.utf16();
    const char16_t *const end = begin + line.size();
    const char16_t *fieldStart = begin;
    const auto closeField = [&](const char16_t *fieldEnd) {
        if (scan.fields.count < 4)
            scan.fields.first[scan.fields.count] = QStringView(fieldStart, fieldEnd);
        ++scan.fields.count;
    };
    // Only commas and "<" matter; every other character is skipped.
    const auto take = [&](const char16_t *c) {
        if (*c == u'<') {
            if (scan.socketMark < 0 && QStringView(c, end).startsWith(socketMark))
                scan.socketMark = c - begin;
            return;
        }
        closeField(c);
        fieldStart = c + 1;
        if (!scan.isHeader && fieldStart != end && *fieldStart == u'b'
            && QStringView(c, end).startsWith(headerMark)) {
            scan.isHeader = true;
        }
    };

    const char16_t *c = begin;
#ifdef __SSE2__
    // Every line of every sample passes here: eight characters are compared at a time.
    const __m128i comma = _mm_set1_epi16(u',');
    const __m128i angle = _mm_set1_epi16(u'<');
    for (; end - c >= 8; c += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        unsigned found = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(chunk, comma), _mm_cmpeq_epi16(chunk, angle))));
        while (found != 0) {
            take(c + __builtin_ctz(found) / 2);
            found &= found - 1; // each character sets two bits
            found &= found - 1;
        }
    }
#endif
    for (; c != end; ++c) {
        if (*c == u',' || *c == u'<')
            take(c);
    }
    closeField(end);
    return scan;
}

std::optional<quint64> parseCount(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    // Nineteen digits always fit in 64 bits.
    if (text.size() <= 19) {
        for (const QChar c : text) {
            const unsigned digit = unsigned(c.unicode()) - u'0';
            if (digit > 9)
                return std::nullopt;
            value = value * 10 + digit;
        }
        return value;
    }
    for (const QChar c : text) {
        const unsigned digit = unsigned(c.unicode()) - u'0';
        if (digit > 9 || __builtin_mul_overflow(value, 10u, &value)
            || __builtin_add_overflow(value, digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<qint32> parsePid(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const std::optional<quint64> magnitude = parseCount(negative ? text.sliced(1) : text);
    if (!magnitude)
        return std::nullopt;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint32>::max()) + 1
                                   : quint64(std::numeric_limits<qint32>::max());
    if (*magnitude > limit)
        return std::nullopt;
    return negative ? qint32(-qint64(*magnitude)) : qint32(*magnitude);
}

std::optional<ProcessLabel> parseProcessLabel(QStringView label)
{
    const qsizetype dot = label.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const std::optional<qint32> pid = parsePid(label.sliced(dot + 1));
    if (!pid)
        return std::nullopt;
    return ProcessLabel{label.first(dot), *pid};
}

} // namespace zoradur::nettop
