#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>
#include <utility>

namespace zoradur {

// Why a destination of an agent run deserves a look. The case order is the order in which the
// flags of a row are listed.
enum class AgentHostFlag {
    newHost,
    plainHTTP,
    largeUpload,
    addressOnly,
    shareOrTunnel,
    blocked,
};

template<>
struct RawValues<AgentHostFlag>
{
    static constexpr std::array table{
        std::pair{AgentHostFlag::newHost, u"newHost"},
        std::pair{AgentHostFlag::plainHTTP, u"plainHTTP"},
        std::pair{AgentHostFlag::largeUpload, u"largeUpload"},
        std::pair{AgentHostFlag::addressOnly, u"addressOnly"},
        std::pair{AgentHostFlag::shareOrTunnel, u"shareOrTunnel"},
        std::pair{AgentHostFlag::blocked, u"blocked"},
    };
};

namespace AgentHostFlags {

// "first time", "plain HTTP", …, "Blocked", translated.
[[nodiscard]] QString title(AgentHostFlag flag);
// One sentence on what the flag means, translated.
[[nodiscard]] QString explanation(AgentHostFlag flag);

} // namespace AgentHostFlags

} // namespace zoradur
