#include "NotificationRouting.h"

#include "WorkspaceNavigation.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// What a response carries, read once; a key of the wrong type counts as absent.
struct ResponseValues
{
    QString action;
    QString category;
    QString identifier;
    std::optional<QStringList> hold;
    std::optional<QString> network;
    std::optional<QString> mac;
    std::optional<QString> statusPage;
    std::optional<QString> open;
    bool blocked = false;
    std::optional<QString> dataPack;
};

std::optional<QString> textValue(const QVariantMap &userInfo, const QString &key)
{
    const QVariant value = userInfo.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> textListValue(const QVariantMap &userInfo, const QString &key)
{
    const QVariant value = userInfo.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    const QVariantList items = value.toList();
    for (const QVariant &item : items) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

ResponseValues readValues(const NotificationResponse &response)
{
    const QVariantMap &info = response.request.userInfo;
    const QVariant blocked = info.value(u"blocked"_s);
    return ResponseValues{
        response.actionIdentifier,
        response.request.categoryIdentifier,
        response.request.identifier,
        textListValue(info, u"hold"_s),
        textValue(info, u"network"_s),
        textValue(info, u"mac"_s),
        textValue(info, u"statusPage"_s),
        textValue(info, u"open"_s),
        blocked.typeId() == QMetaType::Bool && blocked.toBool(),
        textValue(info, u"dataPack"_s),
    };
}

template<typename Handler, typename... Arguments>
bool claims(const Handler &handler, Arguments &&...arguments)
{
    return handler && handler(std::forward<Arguments>(arguments)...);
}

void showDevice(WorkspaceNavigation &navigation, const std::optional<QString> &mac)
{
    navigation.setDevice(mac);
    navigation.setSelection(u"Devices"_s);
    navigation.openDashboard();
}

// The responses no earlier rule took: status pages, the kill switch, devices and holds.
void routeRest(const ResponseValues &values, const NotificationHandlers &handlers,
               WorkspaceNavigation &navigation)
{
    if (values.statusPage && handlers.serviceStatus)
        handlers.serviceStatus(values.action, QVariantMap{{u"statusPage"_s, *values.statusPage}});
    if (values.action == "killSwitch.allow"_L1 && handlers.allowKillSwitchFor)
        handlers.allowKillSwitchFor(5);

    const bool isDevice = values.category == "zoradur.new-device"_L1
        || values.identifier.startsWith("device-"_L1)
        || values.identifier.startsWith("devices-"_L1);
    if (isDevice) {
        const bool known = values.network && values.mac;
        if (values.action == "device-mine"_L1) {
            if (known && handlers.setDeviceVerdict)
                handlers.setDeviceVerdict(u"mine"_s, *values.mac, *values.network);
        } else if (values.action == "device-unknown"_L1) {
            if (known && handlers.setDeviceVerdict)
                handlers.setDeviceVerdict(u"unknown"_s, *values.mac, *values.network);
            showDevice(navigation, values.mac);
        } else if (values.action != NotificationResponse::dismissAction) {
            showDevice(navigation, values.mac);
        }
        return;
    }
    if (values.action == "hold"_L1 && values.hold && handlers.holdApps)
        handlers.holdApps(*values.hold);
}

} // namespace

void routeNotificationResponse(const NotificationResponse &response,
                               const NotificationHandlers &handlers,
                               WorkspaceNavigation &navigation)
{
    if (claims(handlers.portal, response))
        return;
    const ResponseValues values = readValues(response);
    const auto openSection = [&navigation](const QString &section) {
        navigation.setSelection(section);
        navigation.openDashboard();
    };

    if (values.blocked) {
        navigation.openBlocked(std::nullopt);
    } else if (claims(handlers.dataPack, values.action, values.dataPack)) {
        // The data-pack views acted.
    } else if (values.identifier.startsWith("router-"_L1)
               || values.identifier.startsWith("far-node-"_L1)
               || values.identifier.startsWith("faster-dns-"_L1)) {
        openSection(u"Wi-Fi"_s);
    } else if (claims(handlers.bluetoothAudio, values.action, values.identifier)
               || claims(handlers.cloudGaming, values.action, values.identifier)) {
        // The live-session views acted.
    } else if (values.identifier.startsWith("zoradur.digest"_L1)) {
        navigation.setDigest(true);
        navigation.openDashboard();
    } else if (values.identifier.startsWith("zoradur.year"_L1)) {
        navigation.setShare(ShareCardKind::wrapped);
        navigation.openDashboard();
    } else if (values.open) {
        openSection(*values.open);
    } else {
        routeRest(values, handlers, navigation);
    }
}

} // namespace zoradur
