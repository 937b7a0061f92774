#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

namespace zoradur {

// A point in time held as real seconds since 1970-01-01 00:00:00 UTC, fractions kept.
// Store files count either from 1970 or from 2001-01-01 (the reference date); the two
// codings convert here so that no caller does the arithmetic itself.
class Date
{
public:
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double referenceOffset = 978307200.0;

    constexpr Date() = default;

    static constexpr Date fromSecondsSince1970(double seconds) { return Date(seconds); }
    static constexpr Date fromSecondsSinceReference(double seconds)
    {
        return Date(seconds + referenceOffset);
    }
    static Date fromDateTime(const QDateTime &dateTime);
    // Reads an ISO-8601 date-time with a zone designator ("Z" or an offset), with or without
    // fractional seconds. A text without a zone is refused: it would mean a different
    // moment on every machine.
    static std::optional<Date> fromIso8601(QStringView text);

    constexpr double secondsSince1970() const { return m_seconds; }
    constexpr double secondsSinceReference() const { return m_seconds - referenceOffset; }

    // UTC, whole seconds when there is no fraction, else milliseconds.
    QString toIso8601() const;
    // UTC, the fraction of a second dropped: "2026-03-01T09:15:00Z".
    QString toIso8601WholeSeconds() const;
    // Reads exactly that form; anything else (a fraction, an offset, a missing "Z") is none.
    static std::optional<Date> fromIso8601WholeSeconds(QStringView text);
    QDateTime toDateTime() const;

    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    constexpr double secondsSince(Date other) const { return m_seconds - other.m_seconds; }

    constexpr auto operator<=>(const Date &) const = default;

private:
    constexpr explicit Date(double seconds)
        : m_seconds(seconds)
    {
    }

    double m_seconds = 0.0;
};

// A span of time from start (included) to end (excluded).
struct DateInterval
{
    Date start;
    Date end;

    constexpr double duration() const { return end.secondsSince(start); }
    constexpr bool contains(Date date) const { return start <= date && date < end; }
    bool operator==(const DateInterval &) const = default;
};

// How a store file writes dates.
enum class DateCoding {
    secondsSinceReference, // the platform coder's default: seconds since 2001-01-01
    secondsSince1970,
    iso8601,
    // UTC to the whole second with a "Z" ("2026-03-01T09:15:00Z"): fractions are dropped when
    // writing, and reading takes nothing else.
    iso8601WholeSeconds,
};

} // namespace zoradur
