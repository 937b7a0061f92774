import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// What the inspector column says while no socket is selected.
Item {
    id: root

    property real padding: 0

    implicitHeight: column.implicitHeight + 2 * root.padding

    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 12

        SystemGlyph {
            name: "point.3.connected.trianglepath.dotted"
            size: 28
            color: Theme.accent
        }
        Text {
            text: qsTr("Follow a connection")
            textFormat: Text.PlainText
            font: Theme.font(13, Font.DemiBold)
            color: Theme.primaryText
            Layout.fillWidth: true
        }
        Text {
            text: qsTr("Choose a socket to inspect its process, resolve its address, check its signature, or create a destination rule.")
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
