#pragma once

#include "Platform/InterfaceByteCounters.h"

#include <QByteArray>

namespace zoradur {

// The counters of /proc/net/dev: every interface of this network namespace in one read, with
// 64-bit byte counts.
class LinuxInterfaceByteCounters final : public InterfaceByteCounters
{
public:
    explicit LinuxInterfaceByteCounters(QString path = QStringLiteral("/proc/net/dev"));

    std::optional<InterfaceReadings> read() const override;

    // Lines that are cut short or do not hold numbers are skipped.
    [[nodiscard]] static InterfaceReadings parse(const QByteArray &contents);

private:
    QString m_path;
};

} // namespace zoradur
