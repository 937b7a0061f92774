#pragma once

namespace zoradur {

// Whether the person lets the app post notifications, as the notification service reports
// it. The values are those the service uses on the wire.
enum class NotificationAuthorization {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

} // namespace zoradur
