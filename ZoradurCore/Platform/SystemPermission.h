#pragma once

#include "Platform/NotificationAuthorization.h"

namespace zoradur {

// The state of a system permission the app asks for.
enum class SystemPermission { notAsked, allowed, denied };

namespace SystemPermissions {

// Provisional and ephemeral authorisations let notifications through, so they count as
// allowed.
[[nodiscard]] SystemPermission fromNotificationAuthorization(NotificationAuthorization status);
[[nodiscard]] bool isDenied(SystemPermission permission);
// Allowed, and the feature that needs it is switched on.
[[nodiscard]] bool isAllowedAndOn(SystemPermission permission, bool isOn);

} // namespace SystemPermissions

} // namespace zoradur
