#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Models/RawValue.h"

#include <QColor>
#include <QString>

#include <array>

namespace zoradur {

// A profile's new-app policy as the views show it, case for case the core's
// NewAppPolicy::Mode: a title, a detail, a short line, a symbol and a colour each. Raw values
// are capitalised ("Allow"), unlike the core's stored ones; the two convert by case only.
enum class NewAppMode { allow, alert, ask, block };

template<>
struct RawValues<NewAppMode>
{
    static constexpr std::array table{std::pair{NewAppMode::allow, u"Allow"},
                                      std::pair{NewAppMode::alert, u"Alert"},
                                      std::pair{NewAppMode::ask, u"Ask"},
                                      std::pair{NewAppMode::block, u"Block"}};
};

namespace NewAppModes {

// Translated.
[[nodiscard]] QString title(NewAppMode mode);
[[nodiscard]] QString detail(NewAppMode mode);
[[nodiscard]] QString shortLine(NewAppMode mode);
[[nodiscard]] QString symbol(NewAppMode mode);
[[nodiscard]] QColor color(NewAppMode mode);

[[nodiscard]] NewAppMode of(NewAppPolicy::Mode mode);
[[nodiscard]] NewAppPolicy::Mode policy(NewAppMode mode);

} // namespace NewAppModes

} // namespace zoradur
