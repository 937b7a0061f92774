import QtQuick
import Zoradur
import Zoradur.Kit

// The mascot at the start of the header: the menu-bar picture for the connection's state, in
// violet, with the padlock while the kill switch blocks.
Item {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    implicitWidth: image.implicitWidth + 10
    implicitHeight: image.implicitHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: root.dashboard.plibDescription

    PlibBadgeImage {
        id: image
        anchors.verticalCenter: parent.verticalCenter
        width: implicitWidth
        height: implicitHeight
        state: root.dashboard.plibState
        blocked: root.dashboard.killSwitchBlocking
        tint: Theme.accent
    }
}
