import QtQuick
import Zoradur.Kit

// An application's 22-point icon. Processes without a known path (command-line tools and
// other processes outside an app) get a neutral terminal tile. The row that shows the icon
// gives the app's name to screen readers.
Item {
    id: root

    required property string name
    property string path: ""

    implicitWidth: 22
    implicitHeight: 22

    AppIconImage {
        anchors.fill: parent
        visible: root.path !== ""
        cache: Kit.appIcons
        path: root.path
    }

    Rectangle {
        anchors.fill: parent
        visible: root.path === ""
        radius: 8
        color: Theme.alpha(Theme.white, 0.05)

        SymbolImage {
            anchors.fill: parent
            anchors.margins: 4
            symbol: "terminal.fill"
            color: Theme.secondaryText
        }
    }
}
