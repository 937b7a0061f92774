#include "Date.h"

#include <QTimeZone>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return Date(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

std::optional<Date> Date::fromIso8601(QStringView text)
{
    // Qt reads at most milliseconds; longer fractions are cut to three digits and their
    // remainder added back, so "…:05.123456Z" keeps its microseconds.
    QString trimmed = text.trimmed().toString();
    double extraSeconds = 0.0;
    const qsizetype point = trimmed.indexOf(u'.');
    if (point >= 0) {
        qsizetype digitsEnd = point + 1;
        while (digitsEnd < trimmed.size() && trimmed.at(digitsEnd).isDigit())
            ++digitsEnd;
        const qsizetype digits = digitsEnd - point - 1;
        if (digits == 0)
            return std::nullopt;
        if (digits > 3) {
            const QString rest = u"0.000"_s + trimmed.mid(point + 4, digits - 3);
            extraSeconds = rest.toDouble();
            trimmed.remove(point + 4, digits - 3);
        }
    }
    const qsizetype timeStart = trimmed.indexOf(u'T');
    if (timeStart < 0)
        return std::nullopt;
    const QStringView time = QStringView(trimmed).mid(timeStart);
    const bool hasZone = time.endsWith(u'Z') || time.contains(u'+') || time.contains(u'-');
    if (!hasZone)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return fromDateTime(parsed).addingSeconds(extraSeconds);
}

QString Date::toIso8601() const
{
    const double millis = std::round(m_seconds * 1000.0);
    // Qt::UTC rather than the UTC zone object: only the former prints the "Z" designator.
    const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis), Qt::UTC);
    const bool whole = std::fmod(millis, 1000.0) == 0.0;
    return dateTime.toString(whole ? Qt::ISODate : Qt::ISODateWithMs);
}

QString Date::toIso8601WholeSeconds() const
{
    const auto seconds = static_cast<qint64>(std::floor(m_seconds));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

std::optional<Date> Date::fromIso8601WholeSeconds(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ssZ, checked character by character: Qt's reader also takes offsets,
    // fractions and lower-case letters.
    static constexpr QStringView shape = u"0000-00-00T00:00:00Z";
    if (text.size() != shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const bool digit = shape.at(i) == u'0';
        if (digit ? !(text.at(i) >= u'0' && text.at(i) <= u'9') : text.at(i) != shape.at(i))
            return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return fromSecondsSince1970(static_cast<double>(parsed.toSecsSinceEpoch()));
}

QDateTime Date::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(m_seconds * 1000.0)),
                                          QTimeZone::utc());
}

} // namespace zoradur
