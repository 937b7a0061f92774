#pragma once

#include "Models/RawValue.h"

#include <QStringView>

#include <array>
#include <optional>

namespace zoradur {

// The answers a person can give to a held connection. The app turns an answer into rules; in
// the filter this is vocabulary only.
enum class ApprovalDuration { once, untilQuit, hour, forever };

template<>
struct RawValues<ApprovalDuration>
{
    static constexpr std::array table{std::pair{ApprovalDuration::once, u"once"},
                                      std::pair{ApprovalDuration::untilQuit, u"until-quit"},
                                      std::pair{ApprovalDuration::hour, u"hour"},
                                      std::pair{ApprovalDuration::forever, u"forever"}};
};

namespace ApprovalDurations {

// The duration a command-line word names, in any letter case: "once", "until-quit", "quit",
// "untilquit", "hour", "1h", "forever", "always".
std::optional<ApprovalDuration> fromWord(QStringView word);

} // namespace ApprovalDurations

} // namespace zoradur
