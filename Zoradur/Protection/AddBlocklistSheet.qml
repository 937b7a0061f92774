import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Subscribes to a block list of the person's own: a hosts file or a list of domains at an
// https address, with an optional name. The address is checked as it is typed; a refusal keeps
// the sheet open with its reason; a subscription downloads at once and closes the sheet.
Sheet {
    id: root

    required property ProtectionViewServices services

    // The sheet went away: subscribed or cancelled.
    signal done

    shown: true
    padding: 22
    defaultButton: qsTr("Subscribe")
    cancelButton: qsTr("Cancel")
    defaultEnabled: sheet.canSubscribe
    onAccepted: sheet.subscribe()
    onCancelled: root.done()

    AddBlocklistModel {
        id: sheet
        services: root.services
        onSubscribed: root.done()
    }

    ColumnLayout {
        Layout.preferredWidth: 460 - 2 * 22
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                text: qsTr("Subscribe to a blocklist")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(18, Font.Bold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("A hosts file or a plain list of domains, at an https:// address. Zoradur downloads it now and once a day, keeps the last good copy if an update fails, and blocks what it lists in every app.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(12)
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 14
            rowSpacing: 12

            Text {
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                text: qsTr("Address")
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(12)
            }

            ZoradurTextField {
                Layout.fillWidth: true
                focus: true
                placeholderText: "https://lists.example.org/hosts.txt"
                text: sheet.url
                Accessible.name: qsTr("Address")
                onTextEdited: sheet.url = text
                onAccepted: root.accept()
            }

            Text {
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                text: qsTr("Name")
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(12)
            }

            ZoradurTextField {
                Layout.fillWidth: true
                placeholderText: qsTr("Optional")
                text: sheet.name
                Accessible.name: qsTr("Name")
                onTextEdited: sheet.name = text
                onAccepted: root.accept()
            }
        }

        Text {
            Layout.fillWidth: true
            text: sheet.limits
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(10.5)
        }

        Text {
            Layout.fillWidth: true
            visible: sheet.error.length > 0
            text: sheet.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.red
            font: Theme.font(11)
        }
    }
}
