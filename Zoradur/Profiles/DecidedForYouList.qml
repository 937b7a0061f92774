pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The answers the automatic decider gave, newest first, of every profile; each can be
// reversed, which also takes it off the list.
ColumnLayout {
    id: root

    required property DecideForMeModel card

    width: 400
    spacing: 8

    Text {
        Layout.leftMargin: 14
        Layout.topMargin: 14
        text: qsTr("Decided for you")
        textFormat: Text.PlainText
        color: Theme.primaryText
        font: Theme.font(13, Font.DemiBold)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    ListView {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.bottomMargin: 14
        implicitHeight: Math.min(contentHeight, 360)
        clip: true
        spacing: 2
        model: root.card.log
        ScrollBar.vertical: ZoradurScrollBar {}

        delegate: RowLayout {
            id: row

            required property string identity
            required property string title
            required property string reason
            required property bool allowed
            required property string action

            width: ListView.view.width
            spacing: 8

            SymbolImage {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 7
                Layout.preferredWidth: 14
                symbol: row.allowed ? "checkmark" : "lock.fill"
                pointSize: 10
                color: row.allowed ? Theme.green : Theme.red
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 5
                Layout.bottomMargin: 5
                spacing: 1

                Text {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.primaryText
                    font: Theme.font(12, Font.Medium)
                }

                Text {
                    Layout.fillWidth: true
                    text: row.reason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font: Theme.font(11)
                }
            }

            ZoradurActionButton {
                text: row.action
                font: Theme.font(11)
                onClicked: root.card.reverse(row.identity)
            }
        }
    }
}
