import QtQuick
import Zoradur
import Zoradur.Kit

// One agent run's icon: the icon of its app when one is installed, else its agent's first
// letter on a violet disc.
Item {
    id: root

    required property string path
    required property string letter
    property real size: 16

    implicitWidth: root.size
    implicitHeight: root.size

    AppIconImage {
        anchors.fill: parent
        visible: root.path !== ""
        cache: Kit.appIcons
        path: root.path
    }

    Rectangle {
        anchors.fill: parent
        visible: root.path === ""
        radius: width / 2
        color: Theme.alpha(Theme.accent, 0.4)

        Text {
            anchors.centerIn: parent
            text: root.letter
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(root.size * 0.55, Font.Bold)
        }
    }
}
