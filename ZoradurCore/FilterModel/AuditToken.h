#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// The 32 bytes that name the process behind a flow: eight 32-bit words in the machine's byte
// order, the effective user id in the second and the process id in the sixth. The last two
// words carry the process's start time, so a reused process id gives another token. Any other
// length counts as no token.
namespace AuditToken {

inline constexpr qsizetype size = 32;

[[nodiscard]] QByteArray make(quint32 euid, quint32 egid, qint32 pid, quint64 startMicroseconds);

[[nodiscard]] inline bool isValid(const QByteArray &token)
{
    return token.size() == size;
}
[[nodiscard]] std::optional<quint32> effectiveUserID(const QByteArray &token);
[[nodiscard]] std::optional<qint32> processID(const QByteArray &token);
// Microseconds since 1970.
[[nodiscard]] std::optional<quint64> startMicroseconds(const QByteArray &token);

} // namespace AuditToken

} // namespace zoradur
