import QtQuick
import Zoradur
import Zoradur.Kit

// An agent's icon: its app's icon when it was found as an app, else its brand mark on a white
// tile, else the first letter of its name on a violet tile. The row's text names the agent,
// so screen readers skip it.
Item {
    id: root

    required property string appPath
    required property string brandSymbol
    required property color brandColor
    required property string letter
    required property real size

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    AppIconImage {
        anchors.fill: parent
        visible: root.appPath !== ""
        cache: Kit.appIcons
        path: root.appPath
    }

    Rectangle {
        anchors.centerIn: parent
        visible: root.appPath === "" && root.brandSymbol !== ""
        width: root.size * 0.84
        height: width
        radius: root.size * 0.22
        color: Theme.white

        SymbolImage {
            anchors.centerIn: parent
            symbol: root.brandSymbol
            pointSize: root.size * 0.42
            color: root.brandColor
        }
    }

    Rectangle {
        anchors.centerIn: parent
        visible: root.appPath === "" && root.brandSymbol === ""
        width: root.size * 0.84
        height: width
        radius: root.size * 0.22
        color: Theme.alpha(Theme.accent, 0.14)
        border.width: 1
        border.color: Theme.alpha(Theme.accent, 0.22)

        Text {
            anchors.centerIn: parent
            text: root.letter
            textFormat: Text.PlainText
            color: Theme.accent
            font: Theme.font(root.size * 0.46, Font.Bold)
        }
    }
}
