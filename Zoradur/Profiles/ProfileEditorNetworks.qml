pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Where the edited profile is used: the network the computer is on now, the other networks
// that switch to it (each can be forgotten) and the networks without a profile of their own.
ColumnLayout {
    id: root

    required property ProfileEditorSheetModel editor

    Layout.fillWidth: true
    spacing: 0

    SwitchSettingsRow {
        visible: root.editor.showsThisNetwork
        title: root.editor.thisNetworkTitle
        detail: root.editor.thisNetworkDetail
        icon: "wifi"
        divider: true
        checked: root.editor.useHere
        onToggled: on => root.editor.useHere = on
    }

    Repeater {
        model: root.editor.remembered

        delegate: SettingsRow {
            id: remembered

            required property string key

            detail: qsTr("Each time this computer joins it.")
            icon: "wifi"
            divider: true

            ZoradurActionButton {
                text: qsTr("Forget")
                filled: true
                onClicked: root.editor.forget(remembered.key)
            }
        }
    }

    SwitchSettingsRow {
        title: qsTr("Use on other networks")
        detail: root.editor.elsewhereDetail
        icon: "network"
        checked: root.editor.useElsewhere
        onToggled: on => root.editor.useElsewhere = on
    }
}
