#include "SetupNetworkMatch.h"

#include <QCoreApplication>

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SetupNetworkMatch", text);
}

} // namespace

bool isSmartHome(SetupDeviceKind kind)
{
    switch (kind) {
    case SetupDeviceKind::smartHome:
    case SetupDeviceKind::smartPlug:
    case SetupDeviceKind::smartLight:
    case SetupDeviceKind::smartCamera:
    case SetupDeviceKind::smartSwitch:
        return true;
    default:
        return false;
    }
}

QString SetupNetworkMatch::devicePhrase() const
{
    if (name)
        return *name;
    const auto phrase = [this](const char *withMaker, const char *without) {
        return maker ? tr(withMaker).arg(*maker) : tr(without);
    };
    switch (kind) {
    case SetupDeviceKind::printer:
        return phrase("your %1 printer", "your printer");
    case SetupDeviceKind::camera:
        return phrase("your %1 camera", "your camera");
    case SetupDeviceKind::actionCamera:
        return phrase("your %1", "your action camera");
    case SetupDeviceKind::camera360:
        return phrase("your %1 360\u00b0 camera", "your 360\u00b0 camera");
    case SetupDeviceKind::drone:
        return phrase("your %1 drone", "your drone");
    case SetupDeviceKind::smartHome:
        return phrase("a %1 smart device", "a smart device");
    case SetupDeviceKind::directLink:
        return tr("a device");
    case SetupDeviceKind::robot:
        return phrase("your %1 robot", "your robot");
    case SetupDeviceKind::smartPlug:
        return phrase("a %1 smart plug", "a smart plug");
    case SetupDeviceKind::smartLight:
        return phrase("a %1 smart light", "a smart light");
    case SetupDeviceKind::smartCamera:
        return phrase("a %1 home camera", "a home camera");
    case SetupDeviceKind::smartSwitch:
        return phrase("a %1 smart switch", "a smart switch");
    case SetupDeviceKind::devBoard:
        break;
    }
    return tr("your development board");
}

QString SetupNetworkMatch::headline() const
{
    const QString ownWiFi =
        tr("You\u2019re on %1\u2019s own Wi-Fi; there\u2019s no internet here, by design.");
    if (name)
        return ownWiFi.arg(devicePhrase());
    if (isSmartHome(kind))
        return tr("You\u2019re on %1\u2019s setup Wi-Fi; there\u2019s no internet here, by design.")
            .arg(devicePhrase());
    if (kind == SetupDeviceKind::directLink)
        return tr("You\u2019re on a device\u2019s own Wi-Fi Direct network, often a printer\u2019s "
                  "or a TV\u2019s; there\u2019s no internet here, by design.");
    return ownWiFi.arg(devicePhrase());
}

} // namespace zoradur
