#include "WiFiAttentionText.h"

#include <QCoreApplication>

namespace zoradur {

QString wifiAttentionText(WiFiAttention attention)
{
    constexpr const char *context = "WiFiStatusLabel";
    switch (attention) {
    case WiFiAttention::connecting:
        return QCoreApplication::translate(context, "Connecting to Wi-Fi…");
    case WiFiAttention::signIn:
        return QCoreApplication::translate(
            context, "This Wi-Fi wants you to sign in",
            "Menu row: a hotel or café Wi-Fi's sign-in page is in the way");
    case WiFiAttention::noAddress:
        return QCoreApplication::translate(
            context, "Connected, but the router hasn’t given this computer an address",
            "Menu bar tooltip: joined Wi-Fi without an IP address");
    case WiFiAttention::noInternet:
        return QCoreApplication::translate(
            context, "Connected, but the internet isn’t reachable",
            "Menu bar tooltip: joined Wi-Fi, nothing past the router answers");
    }
    return {};
}

} // namespace zoradur
