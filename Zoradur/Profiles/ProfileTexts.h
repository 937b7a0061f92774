#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Profiles/ProfileOptions.h"

#include <QString>

namespace zoradur {

struct SharedProfile;

// Texts several profile views share.
namespace ProfileTexts {

// The short title of a VPN requirement: "As in VPN settings", "Wait for the VPN", …
[[nodiscard]] QString vpnTitle(ProfileVPNRequirement requirement);
// The Apple-software row's detail under a new-app mode.
[[nodiscard]] QString appleDetail(NewAppPolicy::Mode mode);
// A shared profile's options in one line: its new-app policy, Apple software, its VPN choice.
[[nodiscard]] QString summary(const SharedProfile &profile, bool showsApple);

} // namespace ProfileTexts

} // namespace zoradur
