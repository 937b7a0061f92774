#include "SystemPermission.h"

namespace zoradur::SystemPermissions {

SystemPermission fromNotificationAuthorization(NotificationAuthorization status)
{
    switch (status) {
    case NotificationAuthorization::notDetermined:
        return SystemPermission::notAsked;
    case NotificationAuthorization::denied:
        return SystemPermission::denied;
    case NotificationAuthorization::authorized:
    case NotificationAuthorization::provisional:
    case NotificationAuthorization::ephemeral:
        return SystemPermission::allowed;
    }
    return SystemPermission::allowed;
}

bool isDenied(SystemPermission permission)
{
    return permission == SystemPermission::denied;
}

bool isAllowedAndOn(SystemPermission permission, bool isOn)
{
    return permission == SystemPermission::allowed && isOn;
}

} // namespace zoradur::SystemPermissions
