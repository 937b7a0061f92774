#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class WorkspaceNavigation;

// The settings that exist so far, shown on one page in the order of the settings pages they
// belong to, and the anchors that page carries: which page each belongs to, so that a request
// to open Settings at a row finds it. The settings workspace replaces both.
namespace InterimSettingsPages {

// The pages' raw values, in order; each is also an anchor at its part's top.
[[nodiscard]] const QStringList &pages();
// The page of a row anchor the interim page carries; none for any other anchor.
[[nodiscard]] std::optional<QString> page(const QString &anchor);
// Makes these the pages and anchors that `openSettings` resolves.
void install(WorkspaceNavigation &navigation);

} // namespace InterimSettingsPages

} // namespace zoradur
