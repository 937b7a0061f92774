pragma ComponentBehavior: Bound
import QtQuick
import Zoradur
import Zoradur.Kit

// The socket rows of the workspace in five columns; a click selects a row, another click on it
// clears the selection. The map lays it over itself in its translucent form.
ZoradurTable {
    id: table

    required property ConnectionsWorkspace workspace

    model: table.workspace.visibleSockets
    selectable: true
    selection: table.workspace.selected
    columns: [
        ZoradurColumn {
            title: qsTr("Process")
            width: 130
        },
        ZoradurColumn {
            title: qsTr("Remote endpoint")
        },
        ZoradurColumn {
            title: qsTr("Country")
            width: 70
        },
        ZoradurColumn {
            title: qsTr("Protocol")
            width: 60
        },
        ZoradurColumn {
            title: qsTr("State")
            width: 90
        }
    ]
    onSelectionToggled: value => table.workspace.selected = value === undefined ? "" : value

    delegate: ZoradurTableRow {
        id: row
        required property string socketId
        required property string process
        required property string remoteName
        required property string countryText
        required property string countryTip
        required property bool hasCountry
        required property bool favorite
        required property string transport
        required property string state
        rowId: row.socketId

        Text {
            text: row.process
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.primaryText
            elide: Text.ElideRight
        }
        Row {
            spacing: 4
            SystemGlyph {
                visible: row.favorite
                name: "star.fill"
                size: 10
                color: Theme.accent
                HoverTip.text: qsTr("Favorite destination")
            }
            Text {
                text: row.remoteName
                textFormat: Text.PlainText
                font: Theme.monospacedFont(11)
                color: Theme.primaryText
                elide: Text.ElideRight
            }
        }
        Text {
            text: row.countryText
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: row.hasCountry ? Theme.primaryText : Theme.secondaryText
            HoverTip.text: row.countryTip
        }
        Text {
            text: row.transport
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.secondaryText
        }
        Text {
            text: row.state
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.secondaryText
        }
    }
}
