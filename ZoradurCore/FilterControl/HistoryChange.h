#pragma once

#include "FilterControl/HostHistoryKind.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QStringList>

namespace zoradur {

// How many items an erase removed from each kind of history.
struct HistoryChange
{
    qint64 blockedAttempts = 0;
    qint64 agentLogHosts = 0;
    qint64 sessionDestinations = 0;
    qint64 notices = 0;
    qint64 destinations = 0;

    [[nodiscard]] qint64 total() const;
    [[nodiscard]] HistoryChange operator+(const HistoryChange &other) const;
    // The count of one kind.
    [[nodiscard]] qint64 &operator[](HostHistoryKind kind);
    [[nodiscard]] qint64 operator[](HostHistoryKind kind) const;

    bool operator==(const HistoryChange &) const = default;
};

// An erase in which one or more kinds failed: the counts of the kinds that went through (0 for
// the failed ones), and the failed kinds with their reasons, both in erase order.
struct HistoryEraseFailure
{
    HistoryChange change;
    QList<HostHistoryKind> failed;
    QStringList messages;

    // The reasons, joined with a space.
    [[nodiscard]] QString description() const;

    bool operator==(const HistoryEraseFailure &) const = default;
};

namespace json {

// All five counts are always written; a count that is missing reads as 0.
template<>
struct Codec<HistoryChange>
{
    static QJsonValue encode(Encoder &encoder, const HistoryChange &change);
    static bool decode(Decoder &decoder, const QJsonValue &value, HistoryChange &out);
};

} // namespace json

} // namespace zoradur
