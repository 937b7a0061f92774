#include "AuditToken.h"

#include <cstring>

namespace zoradur::AuditToken {

namespace {

constexpr qsizetype euidOffset = 4;
constexpr qsizetype egidOffset = 8;
constexpr qsizetype pidOffset = 20;
constexpr qsizetype startOffset = 24;

template<typename T>
void put(QByteArray &bytes, qsizetype offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template<typename T>
std::optional<T> get(const QByteArray &bytes, qsizetype offset)
{
    if (!isValid(bytes))
        return std::nullopt;
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

} // namespace

QByteArray make(quint32 euid, quint32 egid, qint32 pid, quint64 startMicroseconds)
{
    QByteArray token(size, '\0');
    put(token, euidOffset, euid);
    put(token, egidOffset, egid);
    put(token, pidOffset, pid);
    put(token, startOffset, startMicroseconds);
    return token;
}

std::optional<quint32> effectiveUserID(const QByteArray &token)
{
    return get<quint32>(token, euidOffset);
}

std::optional<qint32> processID(const QByteArray &token)
{
    return get<qint32>(token, pidOffset);
}

std::optional<quint64> startMicroseconds(const QByteArray &token)
{
    return get<quint64>(token, startOffset);
}

} // namespace zoradur::AuditToken
