import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// The gentle offer of a found or downloaded update; nothing while there is none.
Button {
    id: root

    required property AppUpdates updates

    visible: root.updates.hasPendingVersion
    padding: 0
    horizontalPadding: 9
    verticalPadding: 4
    HoverTip.text: root.updates.badgeTip
    Accessible.name: root.updates.badgeText
    Accessible.description: root.updates.badgeTip

    background: Rectangle {
        radius: height / 2
        color: Theme.alpha(Theme.accent, 0.16)
        border.width: 1
        border.color: Theme.alpha(Theme.accent, 0.4)
    }

    contentItem: Row {
        spacing: 5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: Theme.accent
        }

        Text {
            text: root.updates.badgeText
            color: Theme.primaryText
            font: Theme.font(11, Font.DemiBold)
        }
    }

    onClicked: root.updates.badgeClicked()
}
