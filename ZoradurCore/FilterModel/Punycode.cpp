#include "Punycode.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace zoradur::Punycode {

namespace {

// The parameters of RFC 3492, section 5.
constexpr quint32 base = 36;
constexpr quint32 tMin = 1;
constexpr quint32 tMax = 26;
constexpr quint32 skew = 38;
constexpr quint32 damp = 700;
constexpr quint32 initialBias = 72;
constexpr quint32 initialN = 0x80;
constexpr quint32 maxInt = std::numeric_limits<quint32>::max();

char16_t digit(quint32 value)
{
    return value < 26 ? char16_t(u'a' + value) : char16_t(u'0' + (value - 26));
}

// Section 6.1.
quint32 adapt(quint32 delta, quint32 pointCount, bool firstTime)
{
    delta = firstTime ? delta / damp : delta / 2;
    delta += delta / pointCount;
    quint32 k = 0;
    while (delta > ((base - tMin) * tMax) / 2) {
        delta /= base - tMin;
        k += base;
    }
    return k + (base - tMin + 1) * delta / (delta + skew);
}

} // namespace

std::optional<QString> encode(QStringView label)
{
    QVarLengthArray<char32_t, 64> points;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar unit = label[i];
        if (unit.isHighSurrogate() && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(unit, label[i + 1]));
            ++i;
        } else if (unit.isSurrogate()) {
            return std::nullopt;
        } else {
            points.append(unit.unicode());
        }
    }

    QString output;
    for (const char32_t point : points) {
        if (point < initialN)
            output.append(QChar(char16_t(point)));
    }
    const auto basicCount = static_cast<quint32>(output.size());
    if (basicCount > 0)
        output.append(u'-');

    quint32 n = initialN;
    quint32 delta = 0;
    quint32 bias = initialBias;
    const auto total = static_cast<quint32>(points.size());
    for (quint32 handled = basicCount; handled < total;) {
        quint32 next = maxInt;
        for (const char32_t point : points) {
            if (point >= n)
                next = std::min<quint32>(next, point);
        }
        if (next - n > (maxInt - delta) / (handled + 1))
            return std::nullopt;
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t point : points) {
            if (point < n && ++delta == 0)
                return std::nullopt;
            if (point != n)
                continue;
            quint32 q = delta;
            for (quint32 k = base;; k += base) {
                const quint32 t = k <= bias ? tMin : (k >= bias + tMax ? tMax : k - bias);
                if (q < t)
                    break;
                output.append(digit(t + (q - t) % (base - t)));
                q = (q - t) / (base - t);
            }
            output.append(digit(q));
            bias = adapt(delta, handled + 1, handled == basicCount);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return output;
}

} // namespace zoradur::Punycode
