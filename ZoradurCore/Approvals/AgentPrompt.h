#pragma once

#include <QString>

namespace zoradur {

// The short prompts the person pastes into their own AI agent, which send it to Zoradur's
// Model Context Protocol server. Translated; the inserted values are placeholders of one
// string so a translation can move them.
namespace AgentPrompt {

// Decide the waiting apps: `count` items, in the profile titled `profile`.
QString approvals(int count, const QString &profile);
// Find what Zoradur blocked when something stopped working.
QString troubleshooting(const QString &profile);

} // namespace AgentPrompt

// How an agent works through the approval groups with the person; not translated, the same
// bytes on every call.
namespace ApprovalGuide {

const QString &text();

} // namespace ApprovalGuide

} // namespace zoradur
