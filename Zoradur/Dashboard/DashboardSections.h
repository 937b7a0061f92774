#pragma once

#include <QString>

#include <optional>

namespace zoradur::DashboardSections {

// The header's section that stands for a selection: the Tools button covers Devices as well,
// and Settings covers its Profiles page. Exact text matches; anything else is itself.
[[nodiscard]] QString highlightedSection(const QString &selection);

// The title a section button shows (translated); a section without one shows its name.
[[nodiscard]] QString title(const QString &section);

// What the Tools button selects: the Tools area opens on its Devices page.
[[nodiscard]] QString buttonTarget(const QString &section);

// The product-measurement feature recorded as "viewed" when a section is selected; none for
// sections that record nothing.
[[nodiscard]] std::optional<QString> viewedFeature(const QString &section);

// Whether a dropped file's name is a shared-profile file (its extension, in any case).
[[nodiscard]] bool isProfileFile(const QString &path);

} // namespace zoradur::DashboardSections
