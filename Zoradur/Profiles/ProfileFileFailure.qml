import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// A profile file that could not be read, and why.
ColumnLayout {
    id: root

    required property string message

    signal close

    implicitWidth: 400 - 44
    spacing: 18
    focus: true
    Keys.onReturnPressed: root.close()
    Keys.onEscapePressed: root.close()

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        IconTile {
            Layout.alignment: Qt.AlignTop
            symbol: "exclamationmark.triangle"
            tint: Theme.amber
            size: 36
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                text: qsTr("Couldn’t open this profile")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(17, Font.Bold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11.5)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true

        Item {
            Layout.fillWidth: true
        }

        ZoradurProminentButton {
            text: qsTr("Done")
            onClicked: root.close()
        }
    }
}
