#include "HistoryChange.h"

#include <QJsonObject>

#include <array>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct Field
{
    QStringView key;
    qint64 HistoryChange::*count;
};

constexpr std::array fields{
    Field{u"blockedAttempts", &HistoryChange::blockedAttempts},
    Field{u"agentLogHosts", &HistoryChange::agentLogHosts},
    Field{u"sessionDestinations", &HistoryChange::sessionDestinations},
    Field{u"notices", &HistoryChange::notices},
    Field{u"destinations", &HistoryChange::destinations},
};

qint64 HistoryChange::*countOf(HostHistoryKind kind)
{
    switch (kind) {
    case HostHistoryKind::blockedAttempts:
        return &HistoryChange::blockedAttempts;
    case HostHistoryKind::agentLog:
        return &HistoryChange::agentLogHosts;
    case HostHistoryKind::sessions:
        return &HistoryChange::sessionDestinations;
    case HostHistoryKind::notices:
        return &HistoryChange::notices;
    case HostHistoryKind::destinations:
        return &HistoryChange::destinations;
    }
    return &HistoryChange::destinations;
}

// Counts come from outside too (a relayed answer), so sums stay inside the range.
qint64 sum(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

qint64 HistoryChange::total() const
{
    qint64 result = 0;
    for (const Field &field : fields)
        result = sum(result, this->*field.count);
    return result;
}

HistoryChange HistoryChange::operator+(const HistoryChange &other) const
{
    HistoryChange result;
    for (const Field &field : fields)
        result.*field.count = sum(this->*field.count, other.*field.count);
    return result;
}

qint64 &HistoryChange::operator[](HostHistoryKind kind)
{
    return this->*countOf(kind);
}

qint64 HistoryChange::operator[](HostHistoryKind kind) const
{
    return this->*countOf(kind);
}

QString HistoryEraseFailure::description() const
{
    return messages.join(u' ');
}

namespace json {

QJsonValue Codec<HistoryChange>::encode(Encoder &, const HistoryChange &change)
{
    QJsonObject object;
    for (const Field &field : fields)
        object.insert(field.key, change.*field.count);
    return object;
}

bool Codec<HistoryChange>::decode(Decoder &decoder, const QJsonValue &value, HistoryChange &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    HistoryChange change;
    for (const Field &field : fields) {
        const QJsonValue count = object.value(field.key);
        if (count.isUndefined())
            continue;
        Decoder::PathGuard guard(decoder, field.key);
        if (!decoder.read(count, change.*field.count))
            return false;
    }
    out = change;
    return true;
}

} // namespace json

} // namespace zoradur
