#pragma once

#include "FilterModel/ProtectionDetail.h"
#include "Platform/Notifier.h"

#include <QString>

namespace zoradur {

// The texts that describe a Protection block: the notice's title and body, who tried to
// connect, the names of block kinds and agent-guard rules, and a one-sentence explanation.
// Shared by notices, the Protection views, the blocked-connections list and the rule lines.
namespace ProtectionText {

// Who tried: the app, or the agent (in its host app), or the process an agent started.
[[nodiscard]] QString subject(const ProtectionDetail &detail, const QString &appDisplayName);
[[nodiscard]] QString title(const ProtectionDetail &detail, const QString &appDisplayName);
[[nodiscard]] QString body(const ProtectionDetail &detail);
[[nodiscard]] QString kindName(ProtectionDetail::Kind kind);
// The six known rule ids by their localised names; any other id unchanged.
[[nodiscard]] QString agentRuleName(const QString &ruleID);
[[nodiscard]] QString explanation(const ProtectionDetail &detail);

// The agent named by its display name and the app it runs in, when that app is known.
[[nodiscard]] QString agentInHost(const QString &agent, const std::optional<QString> &hostApp);

} // namespace ProtectionText

// The notice about one block, as the Protection model posts it.
namespace ProtectionNotice {

inline const QString category = QStringLiteral("protection");
// The page the main window opens when the notice is clicked.
inline const QString opensPage = QStringLiteral("Connections");

// Blocks worth telling the person about: not trackers, and not older than an hour.
[[nodiscard]] bool isWorthNotifying(ProtectionDetail::Kind kind, double ageSeconds);
// Every notice about one host carries the same identifier, so a newer one replaces the older.
[[nodiscard]] NotificationRequest request(const ProtectionDetail &detail,
                                          const QString &appDisplayName);

} // namespace ProtectionNotice

} // namespace zoradur
