#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

class ProcessTable;

// A process's argument list as identification reads it: bounded in count and size, since a
// command line is set by the process itself and is no place for data.
namespace ProcessArguments {

inline constexpr qsizetype maximumCount = 256;
// Counted in UTF-8 bytes with one terminating zero byte per argument; the argument that
// crosses the limit is cut there.
inline constexpr qsizetype maximumBytes = 262'144;

// None when the process is gone or its arguments cannot be read.
[[nodiscard]] std::optional<QStringList> read(const ProcessTable &table, qint32 pid);
[[nodiscard]] QStringList bounded(const QStringList &arguments);

} // namespace ProcessArguments

} // namespace zoradur
