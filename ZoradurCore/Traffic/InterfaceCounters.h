#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace zoradur {

class InterfaceKinds;

namespace InterfaceCounters {

// Whether an interface's byte counters count for a traffic scope: only physical links count;
// "wifi" takes the Wi-Fi interfaces among them, "wired" the others, any other scope all.
[[nodiscard]] bool counts(const QString &interfaceName, QStringView scope,
                          const QSet<QString> &wifiNames, const InterfaceKinds &kinds);

} // namespace InterfaceCounters

} // namespace zoradur
