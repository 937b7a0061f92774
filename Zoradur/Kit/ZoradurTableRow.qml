import QtQuick
import Zoradur.Kit

// One row of a ZoradurTable: its children are the cells, one per column in column order
// (missing cells leave their columns empty, extra ones are not shown), each on one line.
// `rowId` identifies the row for selection; `menu` is its context menu, if any.
Item {
    id: row

    required property int index
    property var rowId
    property Component menu: null
    default property alias cells: cellsLayout.data
    readonly property ZoradurTableBody body: row.ListView.view as ZoradurTableBody
    readonly property bool selectable: row.body ? row.body.selectable : false
    readonly property bool striped: row.index % 2 === 0
    readonly property bool selected: row.selectable && row.rowId !== undefined
                                     && row.body.selection === row.rowId

    width: row.body ? row.body.width : implicitWidth
    implicitHeight: Math.max(20, cellsLayout.implicitHeight) + 12
    Accessible.role: row.selectable ? Accessible.Button : Accessible.Row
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
        table: row.body ? row.body.columnOwner : null
        spacing: 12
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: {
            if (row.selectable)
                row.body.selectionToggled(cellsLayout.toggledSelection(row.body.selection,
                                                                       row.rowId))
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: row.menu !== null
        onTapped: eventPoint => {
            // The menu is made afresh for every opening and goes away once it closes.
            const menu = row.menu.createObject(row) as ZoradurMenu
            menu.closed.connect(() => menu.destroy())
            menu.popup(eventPoint.position.x, eventPoint.position.y)
        }
    }
}
