import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The inspector of the selected socket: who owns it, where it goes, when it was seen, and the
// actions on it, down to an allow or block rule for its destination.
Item {
    id: root

    required property ConnectionsWorkspace workspace
    property real padding: 0
    readonly property ConnectionsWorkspace ws: root.workspace

    implicitHeight: column.implicitHeight + 2 * root.padding

    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 15

        Text {
            text: root.ws.selectedProcess
            textFormat: Text.PlainText
            font: Theme.font(17, Font.Bold)
            color: Theme.primaryText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            text: root.ws.selectedSummary
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: Theme.secondaryText
        }
        TextEdit {
            text: root.ws.selectedEndpoint
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font: Theme.monospacedFont(11)
            color: Theme.primaryText
            Layout.fillWidth: true
        }
        Text {
            text: root.ws.selectedObserved
            textFormat: Text.PlainText
            font: Theme.font(10)
            color: Theme.secondaryText
        }
        ZoradurActionButton {
            text: root.ws.favoriteTitle
            onClicked: root.ws.toggleFavorite()
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            ZoradurActionButton {
                text: qsTr("Resolve name")
                enabled: !root.ws.inspecting
                onClicked: root.ws.resolveName()
            }
            ZoradurActionButton {
                text: qsTr("Signature")
                enabled: !root.ws.inspecting
                onClicked: root.ws.signature()
            }
        }
        Rectangle {
            implicitHeight: 1
            color: Theme.alpha(Theme.white, 0.08)
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: root.ws.selectedHasRemote
            spacing: 15
            Layout.fillWidth: true

            Text {
                text: qsTr("Destination rule")
                textFormat: Text.PlainText
                font: Theme.font(12, Font.DemiBold)
                color: Theme.primaryText
            }
            Text {
                text: root.ws.selectedRemote
                textFormat: Text.PlainText
                font: Theme.font(10)
                color: Theme.secondaryText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ZoradurPicker {
                title: qsTr("Direction")
                selection: root.ws.direction
                options: [
                    {
                        value: "any",
                        title: qsTr("Any")
                    },
                    {
                        value: "outgoing",
                        title: qsTr("Outgoing")
                    },
                    {
                        value: "incoming",
                        title: qsTr("Incoming")
                    }
                ]
                onActivated: value => root.ws.direction = value
            }
            ZoradurSwitch {
                text: qsTr("Expires in 15 minutes")
                checked: root.ws.temporary
                onToggled: root.ws.temporary = checked
            }
            RowLayout {
                spacing: 8
                ZoradurPillButton {
                    text: qsTr("Allow")
                    tint: Theme.green
                    enabled: root.ws.canSaveRule
                    onClicked: root.ws.saveDestinationRule(true)
                }
                ZoradurPillButton {
                    text: qsTr("Block")
                    tint: Theme.red
                    enabled: root.ws.canSaveRule
                    onClicked: root.ws.saveDestinationRule(false)
                }
            }
            Text {
                text: root.ws.profileNote
                textFormat: Text.PlainText
                font: Theme.font(10)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                HoverTip.text: qsTr("Existing connections continue.")
            }
            ZoradurActionButton {
                text: qsTr("See every rule")
                tint: Theme.accent
                onClicked: root.ws.showEveryRule()
            }
        }

        Spinner {
            visible: root.ws.inspecting
            implicitWidth: 11
            implicitHeight: 11
        }
        TextEdit {
            visible: root.ws.detail !== ""
            text: root.ws.detail
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: Theme.monospacedFont(10)
            color: Theme.primaryText
            Layout.fillWidth: true
        }
    }
}
