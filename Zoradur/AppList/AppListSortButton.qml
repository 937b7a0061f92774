import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One column title of the app list: a click cycles the sort (its first direction, reversed,
// then the live traffic order); the sort column carries a chevron and the accent.
ZoradurActionButton {
    id: root

    required property AppListViewModel list
    required property string column
    property int alignment: Qt.AlignRight
    property string tip: root.list.sortTip(root.column)
    readonly property bool sorting: root.list.sortColumn === root.column

    horizontalPadding: 0
    verticalPadding: 2
    tint: root.sorting ? Theme.accent : Theme.noColor
    Layout.bottomMargin: 5
    HoverTip.text: root.tip
    Accessible.name: root.list.columnTitle(root.column)
    onClicked: root.list.cycleSort(root.column)

    contentItem: Item {
        // The title row's size; the row itself goes to the left or the right edge.
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            x: root.alignment === Qt.AlignLeft ? 0 : parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.list.columnTitle(root.column).toUpperCase()
                textFormat: Text.PlainText
                color: root.labelColor
                font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
            }

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.sorting
                symbol: root.list.descending ? "chevron.down" : "chevron.up"
                pointSize: 6
                color: root.labelColor
            }
        }
    }
}
