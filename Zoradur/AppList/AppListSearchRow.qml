import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app list's search: a field whose text both lists share, and a clear button once
// something is typed.
Item {
    id: root

    required property AppListViewModel list

    implicitHeight: box.implicitHeight + 10

    Rectangle {
        id: box

        x: 11
        width: root.width - 22
        implicitHeight: line.implicitHeight + 18
        radius: 8
        color: Theme.alpha(Theme.black, 0.13)

        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: 9
            spacing: 6

            SymbolImage {
                symbol: "magnifyingglass"
                pointSize: 11
                color: Theme.secondaryText
            }

            TextField {
                id: field

                Layout.fillWidth: true
                padding: 0
                background: null
                text: root.list.search
                placeholderText: qsTr("Find an app or process…")
                placeholderTextColor: Theme.secondaryText
                color: Theme.primaryText
                font: Theme.font(11)
                Accessible.name: qsTr("Search applications")
                onTextEdited: root.list.search = field.text
            }

            ZoradurActionButton {
                id: clear

                visible: root.list.search.length > 0
                iconOnly: true
                HoverTip.text: qsTr("Clear search")
                Accessible.name: qsTr("Clear search")
                onClicked: root.list.search = ""

                ToolIcon {
                    name: "xmark.circle.fill"
                    color: clear.labelColor
                }
            }
        }
    }
}
