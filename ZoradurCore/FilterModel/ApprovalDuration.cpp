#include "ApprovalDuration.h"

#include <QString>

#include <utility>

namespace zoradur::ApprovalDurations {

namespace {

constexpr std::array words{
    std::pair{u"once", ApprovalDuration::once},
    std::pair{u"until-quit", ApprovalDuration::untilQuit},
    std::pair{u"quit", ApprovalDuration::untilQuit},
    std::pair{u"untilquit", ApprovalDuration::untilQuit},
    std::pair{u"hour", ApprovalDuration::hour},
    std::pair{u"1h", ApprovalDuration::hour},
    std::pair{u"forever", ApprovalDuration::forever},
    std::pair{u"always", ApprovalDuration::forever},
};

} // namespace

std::optional<ApprovalDuration> fromWord(QStringView word)
{
    const QString lowered = word.toString().toLower();
    for (const auto &[spelling, duration] : words) {
        if (lowered == QStringView(spelling))
            return duration;
    }
    return std::nullopt;
}

} // namespace zoradur::ApprovalDurations
