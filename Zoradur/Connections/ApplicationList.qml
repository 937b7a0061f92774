pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// "All applications", then one entry per process with a socket, by name; choosing one filters
// the sockets to it and clears the selection.
ColumnLayout {
    id: list

    required property ConnectionsWorkspace workspace

    spacing: 2

    component Entry: ZoradurActionButton {
        id: entry
        required property string name
        required property int entryPid
        readonly property bool chosen: entry.entryPid === list.workspace.process
        Layout.fillWidth: true
        Accessible.name: entry.name
        onClicked: list.workspace.chooseApplication(entry.entryPid)

        Rectangle {
            implicitHeight: labels.implicitHeight + 10
            implicitWidth: list.width
            radius: 6
            color: entry.chosen ? Theme.alpha(Theme.accent, 0.16) : Theme.clear

            ColumnLayout {
                id: labels
                x: 8
                y: 5
                width: parent.width - 16
                spacing: 1
                Text {
                    text: entry.name
                    textFormat: Text.PlainText
                    font: Theme.font(11, Font.Medium)
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    visible: entry.entryPid >= 0
                    text: "PID " + entry.entryPid
                    textFormat: Text.PlainText
                    font: Theme.font(9.5)
                    color: Theme.secondaryText
                }
            }
        }
    }

    Entry {
        name: qsTr("All applications")
        entryPid: -1
    }

    Repeater {
        model: list.workspace.applications

        Entry {
            required property string process
            required property int pid
            name: process
            entryPid: pid
        }
    }
}
