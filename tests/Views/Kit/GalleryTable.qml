import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Table"

    ZoradurTable {
        id: connections
        selectable: true
        selection: "curl"
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        columns: [
            ZoradurColumn {
                title: "App"
            },
            ZoradurColumn {
                title: "Destination"
            },
            ZoradurColumn {
                title: "Bytes"
                width: 70
                alignment: Qt.AlignRight | Qt.AlignVCenter
            }
        ]
        model: ListModel {
            ListElement {
                app: "firefox"
                destination: "example.org"
                bytes: "12 KB"
            }
            ListElement {
                app: "curl"
                destination: "a-rather-long-destination-name.example.net"
                bytes: "3 MB"
            }
            ListElement {
                app: "ssh"
                destination: "192.0.2.1"
                bytes: ""
            }
        }
        delegate: ZoradurTableRow {
            id: row
            required property string app
            required property string destination
            required property string bytes
            rowId: row.app

            Text {
                text: row.app
                font: Theme.font(11)
                color: Theme.primaryText
            }
            Text {
                text: row.destination
                font: Theme.font(11)
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
            Text {
                text: row.bytes
                font: Theme.font(11)
                color: Theme.primaryText
            }
        }
        onSelectionToggled: value => connections.selection = value
    }
}
