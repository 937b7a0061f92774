import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The editor's rules: for a new profile, whether it starts empty or as a copy; otherwise the
// checklist of apps and sites to allow or block from the start.
ColumnLayout {
    id: root

    required property ProfileEditorSheetModel editor

    Layout.fillWidth: true
    spacing: 0

    SettingsGroup {
        title: qsTr("App and site rules")

        ColumnLayout {
            visible: root.editor.isNew
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            ZoradurSegmented {
                selection: root.editor.copying
                Accessible.name: qsTr("Start with")
                onActivated: value => root.editor.copying = Boolean(value)
                options: [
                    SegmentOption {
                        value: false
                        title: qsTr("No rules")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: true
                        title: qsTr("A copy of a profile")
                        tint: Theme.accent
                    }
                ]
            }

            ZoradurPicker {
                visible: root.editor.copying
                title: qsTr("Copy")
                selection: root.editor.sourceIndex
                options: root.editor.copySourceOptions
                onActivated: value => root.editor.sourceIndex = Number(value)
            }

            Text {
                visible: root.editor.copying
                Layout.fillWidth: true
                text: root.editor.copyNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }

        Rectangle {
            visible: root.editor.isNew && !root.editor.copying
            Layout.fillWidth: true
            Layout.leftMargin: 16
            implicitHeight: 1
            color: Theme.alpha(Theme.white, 0.05)
        }

        ZoradurActionButton {
            id: summary
            visible: !root.editor.copying || !root.editor.isNew
            Layout.fillWidth: true
            verticalPadding: 0
            horizontalPadding: 0
            cornerRadius: 0
            Accessible.name: qsTr("Apps and services")
            Accessible.description: root.editor.showRules ? qsTr("Expanded") : qsTr("Collapsed")
            onClicked: root.editor.showRules = !root.editor.showRules

            SettingsRow {
                width: summary.width
                title: qsTr("Apps and services")
                detail: root.editor.rulesSummary
                icon: "list.bullet.rectangle"
                divider: root.editor.showRules

                SymbolImage {
                    symbol: "chevron.forward"
                    pointSize: 10
                    color: Theme.secondaryText
                    rotation: root.editor.showRules ? 90 : 0
                    Behavior on rotation {
                        NumberAnimation {
                            duration: 220
                            easing.type: Easing.OutBack
                        }
                    }
                }
            }
        }

        ColumnLayout {
            visible: root.editor.showRules && summary.visible
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 6

            ZoradurSegmented {
                selection: root.editor.pickingAllow
                onActivated: value => root.editor.pickingAllow = Boolean(value)
                options: [
                    SegmentOption {
                        value: false
                        title: qsTr("Block")
                        tint: Theme.red
                    },
                    SegmentOption {
                        value: true
                        title: qsTr("Allow")
                        tint: Theme.green
                    }
                ]
            }

            RuleCandidatePicker {
                editor: root.editor
            }
        }
    }
}
