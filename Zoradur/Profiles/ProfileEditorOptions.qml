import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The editor's first section: how apps without a rule are treated, Apple software where the
// system has any, and the VPN requirement.
ColumnLayout {
    id: root

    required property ProfileEditorSheetModel editor

    Layout.fillWidth: true
    spacing: 0

    SettingsGroup {
        title: root.editor.firstSectionTitle

        ColumnLayout {
            visible: root.editor.hasRules
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            NewAppModeSegments {
                mode: root.editor.mode
                onChosen: mode => root.editor.mode = mode
            }

            Text {
                Layout.fillWidth: true
                text: root.editor.modeDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }

        Rectangle {
            visible: root.editor.hasRules
            Layout.fillWidth: true
            Layout.leftMargin: 16
            implicitHeight: 1
            color: Theme.alpha(Theme.white, 0.05)
        }

        SwitchSettingsRow {
            visible: root.editor.hasRules && root.editor.showsApple
            title: qsTr("Allow Apple software")
            icon: "apple.logo"
            divider: true
            detail: root.editor.appleDetail
            enabled: !root.editor.appleLocked
            checked: root.editor.appleLocked || root.editor.apple
            onToggled: on => root.editor.apple = on
        }

        SettingsRow {
            title: qsTr("VPN kill switch")
            icon: "network.badge.shield.half.filled"
            detail: root.editor.vpnDetail

            ZoradurPicker {
                title: qsTr("VPN kill switch")
                label: false
                selection: root.editor.vpn
                options: root.editor.vpnOptions
                onActivated: value => root.editor.vpn = Number(value)
            }
        }
    }
}
