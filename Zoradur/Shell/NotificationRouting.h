#pragma once

#include "Platform/Notifier.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

class WorkspaceNavigation;

// The handlers of the features that own some notifications. Each claims a response by
// returning true; one that is not wired claims nothing.
struct NotificationHandlers
{
    // The sign-in-page notification; offered every response first.
    std::function<bool(const NotificationResponse &)> portal;
    std::function<bool(const QString &action, const std::optional<QString> &dataPack)> dataPack;
    std::function<bool(const QString &action, const QString &identifier)> bluetoothAudio;
    std::function<bool(const QString &action, const QString &identifier)> cloudGaming;
    std::function<void(const QString &action, const QVariantMap &userInfo)> serviceStatus;
    std::function<void(int minutes)> allowKillSwitchFor;
    std::function<void(const QString &verdict, const QString &mac, const QString &network)>
        setDeviceVerdict;
    std::function<void(const QStringList &apps)> holdApps;
};

// Routes a click on a notification or one of its buttons: to the feature that owns it, or to
// a place in the dashboard. The first rule that applies decides; a response no rule takes is
// dropped.
void routeNotificationResponse(const NotificationResponse &response,
                               const NotificationHandlers &handlers,
                               WorkspaceNavigation &navigation);

} // namespace zoradur
