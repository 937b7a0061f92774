pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The details of the open app row: its destinations and 15-minute rules, its processes with
// the quit menu, what it belongs to or is, its key, and how its bytes split.
Rectangle {
    id: root

    required property AppListViewModel list
    readonly property AppRowDetails details: root.list.details

    signal showDestinations(string app)

    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: Theme.alpha(Theme.black, 0.12)

    ColumnLayout {
        id: column

        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        RowLayout {
            spacing: 8

            WorkbenchButton {
                text: qsTr("Destinations…")
                font: Theme.font(10, Font.Medium)
                onClicked: root.showDestinations(root.details.name)
            }

            WorkbenchButton {
                text: qsTr("Allow 15 min")
                font: Theme.font(10, Font.Medium)
                enabled: root.details.allowEnabled
                HoverTip.text: root.details.allowTip
                onClicked: root.list.temporaryRule(root.details.appId, true)
            }

            WorkbenchButton {
                text: qsTr("Block 15 min")
                font: Theme.font(10, Font.Medium)
                enabled: root.details.blockEnabled
                HoverTip.text: root.details.blockTip
                onClicked: root.list.temporaryRule(root.details.appId, false)
            }
        }

        Repeater {
            model: root.details.processIDs

            delegate: RowLayout {
                id: process

                required property int modelData

                Layout.fillWidth: true

                Text {
                    text: qsTr("PID %1").arg(process.modelData)
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.monospacedFont(10)
                }

                Item {
                    Layout.fillWidth: true
                }

                ZoradurActionButton {
                    id: actions

                    iconOnly: true
                    HoverTip.text: qsTr("Quit or force quit PID %1").arg(process.modelData)
                    Accessible.name: qsTr("Process actions for PID %1").arg(process.modelData)
                    onClicked: menu.popup(actions, 0, actions.height)

                    ToolIcon {
                        name: "ellipsis"
                        color: actions.labelColor
                    }

                    ZoradurMenu {
                        id: menu

                        MenuItem {
                            text: qsTr("Quit…")
                            onTriggered: root.list.requestStop(process.modelData, false)
                        }

                        MenuItem {
                            text: qsTr("Force quit…")
                            palette.windowText: Theme.red
                            onTriggered: root.list.requestStop(process.modelData, true)
                        }
                    }
                }
            }
        }

        SymbolLabel {
            visible: root.details.ownerTitle.length > 0
            title: root.details.ownerTitle
            symbol: "app.connected.to.app.below.fill"
            color: Theme.accent
            font: Theme.font(10)
            symbolSize: 10
            HoverTip.text: root.details.ownerPath
        }

        ColumnLayout {
            visible: root.details.serviceDetail.length > 0
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: root.details.serviceDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(10)
            }

            Text {
                Layout.fillWidth: true
                text: root.details.downloadsText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.details.downloadsAccent ? Theme.accent : Theme.secondaryText
                font: Theme.font(10)
            }
        }

        RowLayout {
            visible: root.details.toolTitle.length > 0
            Layout.fillWidth: true
            spacing: 5
            HoverTip.text: root.details.executablePath

            SymbolImage {
                Layout.alignment: Qt.AlignTop
                symbol: "terminal"
                pointSize: 10
                color: Theme.accent
            }

            // Selectable, and cut after two lines; the tip holds the whole path.
            TextEdit {
                Layout.fillWidth: true
                Layout.maximumHeight: 2 * Math.ceil(fontMetrics.lineSpacing)
                clip: true
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                text: root.details.toolTitle
                textFormat: TextEdit.PlainText
                color: Theme.accent
                font: Theme.font(10)
            }

            FontMetrics {
                id: fontMetrics
                font: Theme.font(10)
            }
        }

        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: root.details.appId
            textFormat: TextEdit.PlainText
            color: Theme.secondaryText
            font: Theme.monospacedFont(10)
        }

        RowLayout {
            Layout.fillWidth: true
            HoverTip.text: root.details.trafficTip

            DirectionalAmount {
                upload: false
                text: root.details.receivedText
                font: Theme.font(10)
            }

            DirectionalAmount {
                upload: true
                text: root.details.sentText
                font: Theme.font(10)
            }

            Item {
                Layout.fillWidth: true
            }
        }
    }
}
