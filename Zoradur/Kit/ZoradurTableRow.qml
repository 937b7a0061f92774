import QtQuick
import Zoradur.Kit

// One row of a ZoradurTable: its children are the cells, one per column in column order
// (missing cells leave their columns empty, extra ones are not shown), each on one line.
// `rowId` identifies the row for selection; `menu` is its context menu, if any.
Item {
    id: row

    required property ZoradurTable table
    required property int index
    property var rowId
    property Component menu: null
    default property alias cells: cellsLayout.data
    readonly property bool striped: row.index % 2 === 0
    readonly property bool selected: row.table.selectable && row.rowId !== undefined
                                     && row.table.selection === row.rowId

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: Math.max(20, cellsLayout.implicitHeight) + 12
    Accessible.role: row.table.selectable ? Accessible.Button : Accessible.Row
    Accessible.name: cellsLayout.combinedText
    Accessible.selected: row.selected

    Rectangle {
        anchors.fill: parent
        color: Looks.tableRowFill(row.selected, row.striped)
    }

    Rectangle {
        visible: row.selected
        width: 2
        height: parent.height
        color: Theme.accent
    }

    TableRowLayout {
        id: cellsLayout
        x: 12
        y: 6
        width: row.width - 24
        height: row.height - 12
        table: row.table
        spacing: 12
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: {
            if (row.table.selectable)
                row.table.selectionToggled(cellsLayout.toggledSelection(row.table.selection,
                                                                        row.rowId))
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: row.menu !== null
        onTapped: eventPoint => {
            const menu = row.menu.createObject(row) as ZoradurMenu
            menu.popup(eventPoint.position.x, eventPoint.position.y)
        }
    }
}
