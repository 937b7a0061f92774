import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One line of the host table: a process heading ("npm · 3 hosts") or one destination. Names
// come from lookups and other programs, so every cell is plain text.
Item {
    id: row

    required property bool isGroup
    required property string process
    required property string count
    required property string host
    required property bool reverse
    required property string addresses
    required property string port
    required property bool portWarning
    required property string sent
    required property bool sentWarning
    required property string received
    required property string connections
    required property string lastSeen
    required property string warnings
    required property bool warningsNeedReview
    required property string marks
    required property string notesTip
    required property bool striped
    required property string spoken
    required property real hostWidth
    required property list<real> widths

    implicitHeight: row.isGroup ? heading.implicitHeight + 13 : cells.implicitHeight + 10
    Accessible.role: row.isGroup ? Accessible.Heading : Accessible.Row
    Accessible.name: row.spoken

    Rectangle {
        anchors.fill: parent
        visible: !row.isGroup && row.striped
        color: Theme.alpha(Theme.white, 0.025)
    }

    RowLayout {
        id: heading
        visible: row.isGroup
        x: 12
        y: 9
        width: row.width - 24
        spacing: 8

        Text {
            text: row.process
            textFormat: Text.PlainText
            color: Theme.accent
            font: Theme.monospacedFont(11, Font.DemiBold)
            Accessible.ignored: true
        }

        Text {
            Layout.fillWidth: true
            text: row.count
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(10)
            Accessible.ignored: true
        }
    }

    Row {
        id: cells
        visible: !row.isGroup
        x: 12
        y: 5
        spacing: 12

        component Cell: Text {
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.secondaryText
            maximumLineCount: 1
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        Row {
            width: row.hostWidth
            spacing: 4
            HoverTip.text: row.addresses

            Cell {
                width: Math.min(implicitWidth, row.hostWidth - (mark.visible ? mark.width + 4 : 0))
                text: row.host
                color: Theme.primaryText
            }

            Cell {
                id: mark
                visible: row.reverse
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("reverse DNS")
                font: Theme.font(9)
            }
        }

        Cell {
            width: row.widths[0]
            text: row.port
            color: row.portWarning ? Theme.red : Theme.secondaryText
        }

        Cell {
            width: row.widths[1]
            horizontalAlignment: Text.AlignRight
            text: row.sent
            color: row.sentWarning ? Theme.red : Theme.accent
        }

        Cell {
            width: row.widths[2]
            horizontalAlignment: Text.AlignRight
            text: row.received
            color: Theme.blue
        }

        Cell {
            width: row.widths[3]
            horizontalAlignment: Text.AlignRight
            text: row.connections
        }

        Cell {
            width: row.widths[4]
            horizontalAlignment: Text.AlignRight
            text: row.lastSeen
        }

        Column {
            width: row.widths[5]
            spacing: 2
            HoverTip.text: row.notesTip

            Cell {
                width: parent.width
                visible: row.warnings !== ""
                text: row.warnings
                color: row.warningsNeedReview ? Theme.red : Theme.secondaryText
                wrapMode: Text.WordWrap
                maximumLineCount: 3
            }

            Cell {
                width: parent.width
                visible: row.marks !== ""
                text: row.marks
                wrapMode: Text.WordWrap
                maximumLineCount: 3
            }
        }
    }
}
