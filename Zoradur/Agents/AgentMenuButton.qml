import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// A row's button that also offers to disconnect: the face runs the main action, the caret
// beside it opens a menu with "Disconnect". It keeps its natural size.
RowLayout {
    id: root

    required property string title

    signal clicked
    signal disconnectClicked

    spacing: 1
    Layout.fillWidth: false

    ZoradurActionButton {
        text: root.title
        filled: true
        font: Theme.font(12)
        onClicked: root.clicked()
    }

    ZoradurActionButton {
        id: caret
        iconOnly: true
        filled: true
        iconBox: 22
        symbol: "chevron.down"
        symbolSize: 8.5
        Accessible.name: qsTr("More for this agent")
        onClicked: menu.popup(caret, 0, caret.height + 4)

        ZoradurMenu {
            id: menu

            MenuItem {
                text: qsTr("Disconnect")
                palette.text: Theme.red
                palette.windowText: Theme.red
                onTriggered: root.disconnectClicked()
            }
        }
    }
}
