import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The choice controls, each keeping the value it reports as its selection.
Rectangle {
    id: root

    property var pickerChoice: 3
    property var segment: "a"
    property var tableSelection
    property int rechecks: 0
    property bool recheckBusy: false

    implicitWidth: 480
    implicitHeight: 420
    color: Theme.ink

    ZoradurPicker {
        objectName: "picker"
        x: 10
        y: 10
        title: "Country"
        selection: root.pickerChoice
        options: [
            { value: 0, title: "Austria" }, { value: 1, title: "Belgium" },
            { value: 2, title: "Côte d’Ivoire" }, { value: 3, title: "Denmark" },
            { value: 4, title: "Estonia" }, { value: 5, title: "France" },
            { value: 6, title: "Germany" }, { value: 7, title: "Hungary" },
            { value: 8, title: "Ireland" }, { value: 9, title: "Japan" },
            { value: 10, title: "Kenya" }
        ]
        onActivated: value => root.pickerChoice = value
    }

    ZoradurSegmented {
        objectName: "segmented"
        x: 10
        y: 60
        selection: root.segment
        options: [
            SegmentOption {
                value: "a"
                title: "First"
            },
            SegmentOption {
                value: "b"
                title: "Second"
            }
        ]
        onActivated: value => root.segment = value
    }

    RecheckButton {
        objectName: "recheck"
        x: 10
        y: 100
        busy: root.recheckBusy
        onTriggered: root.rechecks += 1
    }

    ZoradurTable {
        id: table
        x: 10
        y: 150
        width: 400
        height: 200
        selectable: true
        selection: root.tableSelection
        columns: [
            ZoradurColumn {
                title: "Name"
            }
        ]
        model: ["one", "two", "three"]
        delegate: ZoradurTableRow {
            id: row
            required property string modelData
            objectName: "row-" + row.modelData
            rowId: row.modelData
            menu: Component {
                ZoradurMenu {
                    MenuItem {
                        text: "Copy " + row.modelData
                    }
                }
            }

            Text {
                text: row.modelData
                font: Theme.font(11)
                color: Theme.primaryText
            }
        }
        onSelectionToggled: value => root.tableSelection = value
    }
}
