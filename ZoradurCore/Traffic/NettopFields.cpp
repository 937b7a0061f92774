#include "NettopFields.h"

#include <limits>

namespace zoradur::nettop {

std::optional<quint64> parseCount(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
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
