pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The "Clear" menu of some histories: the last hour, today or everything, each once the
// person confirms it. What the clear did shows beside the menu.
RowLayout {
    id: root

    required property HistoryForgetting forgetting
    // The histories' name inside the texts ("site history").
    required property string subject
    property alias kinds: clearModel.kinds

    spacing: 6

    HistoryClearModel {
        id: clearModel
        forgetting: root.forgetting
        subject: root.subject
    }

    Connections {
        target: clearModel

        function onPendingChanged() {
            if (clearModel.confirming)
                confirmation.open();
            else
                confirmation.close();
        }
    }

    Text {
        visible: clearModel.notice.length > 0
        text: clearModel.notice
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(10.5)
    }

    ZoradurActionButton {
        id: button

        symbol: "trash"
        text: qsTr("Clear")
        font: Theme.font(11, Font.Medium)
        HoverTip.text: clearModel.tip
        Accessible.name: button.text
        onClicked: menu.popup(button, 0, button.height)

        ZoradurMenu {
            id: menu

            MenuItem {
                text: qsTr("Last hour")
                onTriggered: clearModel.ask(HistoryClearModel.LastHour)
            }
            MenuItem {
                text: qsTr("Today")
                onTriggered: clearModel.ask(HistoryClearModel.Today)
            }
            MenuSeparator {}
            MenuItem {
                text: qsTr("Everything")
                onTriggered: clearModel.ask(HistoryClearModel.Everything)
            }
        }
    }

    Popup {
        id: confirmation

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 18
        closePolicy: Popup.CloseOnEscape
        onClosed: clearModel.cancel()

        background: Rectangle {
            radius: 10
            color: Theme.ink
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.1)
        }

        contentItem: ColumnLayout {
            spacing: 8

            Text {
                Layout.maximumWidth: 320
                text: clearModel.confirmationTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(13, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                text: qsTr("This can’t be undone.")
                color: Theme.secondaryText
                font: Theme.font(11)
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 6
                spacing: 8

                ZoradurActionButton {
                    text: qsTr("Cancel")
                    Accessible.name: text
                    onClicked: clearModel.cancel()
                }

                ZoradurProminentButton {
                    text: qsTr("Clear")
                    fill: Theme.red
                    onClicked: clearModel.confirm()
                }
            }
        }
    }
}
