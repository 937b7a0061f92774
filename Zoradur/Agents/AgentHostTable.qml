pragma ComponentBehavior: Bound
import QtQuick
import Zoradur
import Zoradur.Kit

// The destinations of an agent run: a heading per process that made connections, then a row
// per destination with its port, bytes both ways, connections, when it was last seen and the
// notes that say why it is marked.
Rectangle {
    id: root

    required property AgentHostTableModel hosts
    // Widths of the fixed columns; the host takes the rest.
    readonly property list<real> widths: [66, 72, 72, 40, 64, 170]
    readonly property real hostWidth: root.width - 24 - 6 * 12
                                      - (root.widths[0] + root.widths[1] + root.widths[2]
                                         + root.widths[3] + root.widths[4] + root.widths[5])

    implicitHeight: lines.implicitHeight
    radius: 9
    color: Theme.alpha(Theme.white, 0.02)

    Column {
        id: lines
        width: root.width

        // The header row.
        Row {
            x: 12
            topPadding: 8
            bottomPadding: 8
            spacing: 12

            Repeater {
                model: [qsTr("Host"), qsTr("Port"), qsTr("Sent"), qsTr("Received"),
                    qsTr("Conn."), qsTr("Last seen"), qsTr("Notes")]

                Text {
                    required property string modelData
                    required property int index

                    width: index === 0 ? root.hostWidth : root.widths[index - 1]
                    horizontalAlignment: index >= 2 && index <= 5 ? Text.AlignRight : Text.AlignLeft
                    text: modelData.toUpperCase()
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
                }
            }
        }

        Rectangle {
            width: root.width
            height: 1
            color: Theme.alpha(Theme.white, 0.06)
        }

        Repeater {
            model: root.hosts

            AgentHostRow {
                width: root.width
                hostWidth: root.hostWidth
                widths: root.widths
            }
        }
    }
}
