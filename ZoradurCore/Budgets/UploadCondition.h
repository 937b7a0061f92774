#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <array>
#include <optional>

namespace zoradur {

// What a held upload waits for before Send later lets it go.
struct UploadCondition
{
    enum class Kind { unmetered, fast, time, manual };

    // The speed assumed wherever a fast-network condition names none.
    static constexpr double defaultMbps = 20.0;

    Kind kind = Kind::manual;
    std::optional<double> mbps; // for fast
    std::optional<Date> until; // for time

    bool operator==(const UploadCondition &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"kind", self.kind);
        visit(u"mbps", self.mbps);
        visit(u"until", self.until);
    }
};

template<>
struct RawValues<UploadCondition::Kind>
{
    static constexpr std::array table{std::pair{UploadCondition::Kind::unmetered, u"unmetered"},
                                      std::pair{UploadCondition::Kind::fast, u"fast"},
                                      std::pair{UploadCondition::Kind::time, u"time"},
                                      std::pair{UploadCondition::Kind::manual, u"manual"}};
};

} // namespace zoradur
