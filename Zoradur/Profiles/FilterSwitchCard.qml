import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The head of the filter settings: whether the filter blocks anything, in one tinted row with
// its switch, and below it the way to take the filter out of this computer again.
ColumnLayout {
    id: root

    required property ApprovalContext context
    property bool confirmRemove: false

    readonly property color accent: filter.positive ? Theme.green : Theme.amber

    Layout.fillWidth: true
    spacing: 8

    FilterSetupModel {
        id: filter
        context: root.context
    }

    // The switch's colour when on follows the card's accent.
    Binding {
        target: filterSwitch
        property: "onColor"
        value: root.accent
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 28
        radius: 12
        color: Theme.alpha(root.accent, 0.10)
        border.width: 1
        border.color: Theme.alpha(root.accent, 0.28)
        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.OutQuad
            }
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            spacing: 12

            IconTile {
                symbol: filter.active ? "shield.lefthalf.filled" : "shield.slash"
                tint: root.accent
                size: 36
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    text: filter.cardTitle
                    textFormat: Text.PlainText
                    color: root.accent
                    font: Theme.font(14, Font.DemiBold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Text {
                    Layout.fillWidth: true
                    text: filter.cardDetail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: filter.cardDetailIsFailure ? Theme.red : Theme.alpha(root.accent, 0.85)
                    font: Theme.font(11.5)
                }
            }

            Item {
                Layout.minimumWidth: 12
                Layout.fillWidth: true
            }

            ZoradurSwitch {
                id: filterSwitch
                showsLabel: false
                text: qsTr("Network filter")
                checked: filter.switchOn
                enabled: filter.switchEnabled
                Accessible.name: qsTr("Network filter")
                onToggled: {
                    filter.setSwitch(checked);
                    checked = Qt.binding(() => filter.switchOn);
                }
            }
        }
    }

    RowLayout {
        visible: filter.canRemove || filter.removalNotice.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 4
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: filter.removalNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(11)
        }

        ZoradurActionButton {
            visible: filter.canRemove
            enabled: filter.removeEnabled
            text: qsTr("Remove network filter…")
            onClicked: root.confirmRemove = true
        }
    }

    Sheet {
        shown: root.confirmRemove
        title: qsTr("Remove the network filter?")
        defaultButton: qsTr("Remove")
        cancelButton: qsTr("Cancel")
        onAccepted: {
            root.confirmRemove = false;
            filter.removeFilter();
        }
        onCancelled: root.confirmRemove = false

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 340
            text: qsTr("Blocking stops and Zoradur’s filter service is removed from this computer. Your rules are kept, and you can set the filter up again later.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }
}
