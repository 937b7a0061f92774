import QtQuick
import Zoradur
import Zoradur.Kit

// What a fully connected agent's row shows in place of a button: "Connected" with a check mark,
// which turns into the disconnect text while the pointer rests on it; a click disconnects.
// Both layers are always laid out, so the control keeps the wider one's width.
Item {
    id: root

    required property string disconnectTitle
    readonly property bool hovering: hover.hovered
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    signal clicked

    implicitWidth: Math.max(rest.implicitWidth, hoverLayer.implicitWidth) + 12
    implicitHeight: Math.max(rest.implicitHeight, hoverLayer.implicitHeight) + 6
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Connected")
    Accessible.description: root.disconnectTitle
    Accessible.onPressAction: root.clicked()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.clicked()
    }

    Row {
        id: rest
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        opacity: root.hovering ? 0 : 1

        Behavior on opacity {
            enabled: !root.reduceMotion
            NumberAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "checkmark.circle.fill"
            pointSize: 14
            color: Theme.blue
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Connected")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11.5, Font.Medium)
        }
    }

    Text {
        id: hoverLayer
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.disconnectTitle
        textFormat: Text.PlainText
        color: Theme.red
        font: Theme.font(11.5, Font.Medium)
        opacity: root.hovering ? 1 : 0

        Behavior on opacity {
            enabled: !root.reduceMotion
            NumberAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }
}
