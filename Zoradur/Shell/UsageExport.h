#pragma once

#include <QString>

#include <functional>

namespace zoradur {

class TrafficStore;

// "Export usage…": asks where to save the usage history and writes it there as CSV. The tray
// menu and the dashboard's shortcut both run it.
namespace UsageExport {

// Asks for the file, offering `suggested`; an empty answer is a cancelled dialog.
using AskPath = std::function<QString(const QString &suggested)>;

// The file first offered: "Zoradur-usage.csv" in the home folder.
[[nodiscard]] QString suggestedPath();
// Writes nothing without a traffic store or when the person cancels; a failed write shows as
// the store's action error. True when the file was written.
bool run(TrafficStore *traffic, const AskPath &ask);

} // namespace UsageExport

} // namespace zoradur
