#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace zoradur {

// Whether a profile's connections wait while the VPN is down.
enum class ProfileVPNRequirement {
    inherit, // follow the global kill switch
    required,
    off,
};

template<>
struct RawValues<ProfileVPNRequirement>
{
    static constexpr std::array table{std::pair{ProfileVPNRequirement::inherit, u"inherit"},
                                      std::pair{ProfileVPNRequirement::required, u"required"},
                                      std::pair{ProfileVPNRequirement::off, u"off"}};
};

// The firewall choices one profile makes for itself. An absent field leaves the choice to the
// global setting.
struct ProfileOptions
{
    std::optional<NewAppPolicy::Mode> mode;
    std::optional<ProfileVPNRequirement> vpn;
    // Whether Apple's own software may connect without a rule.
    std::optional<bool> apple;
    // The person's goal for the automatic decider.
    std::optional<QString> goal;
    // The automatic decider answers pending approvals by itself. Stored under "auto", which
    // C++ keeps for itself as a field name.
    std::optional<bool> autoDecide;

    bool operator==(const ProfileOptions &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"mode", self.mode);
        visit(u"vpn", self.vpn);
        visit(u"apple", self.apple);
        visit(u"goal", self.goal);
        visit(u"auto", self.autoDecide);
    }
};

} // namespace zoradur
