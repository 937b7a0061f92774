pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// "Only on some networks": limits an app to the networks picked, in every profile; with none
// picked the app is paused on every network.
ColumnLayout {
    id: root

    required property AppListContext context
    required property string name
    required property list<string> ids

    spacing: 5

    RuleNetworksModel {
        id: networks
        context: root.context
        name: root.name
        ids: root.ids
    }

    SymbolSwitch {
        Layout.fillWidth: true
        //: Per-app panel: limit the app to chosen networks
        text: qsTr("Only on some networks")
        glyph: "wifi"
        glyphColor: Theme.accent
        checked: networks.limited
        onToggled: networks.limited = checked
    }

    FlowChips {
        visible: networks.limited
        Layout.fillWidth: true
        spacing: 5

        Repeater {
            model: networks

            delegate: ZoradurPillToggle {
                id: chip

                required property string key
                required property string title
                required property bool picked

                text: chip.title
                checked: chip.picked
                onToggled: networks.setPicked(chip.key, chip.checked)
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: networks.sentence
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: networks.paused ? Theme.amber : Theme.secondaryText
        font: Theme.font(10)
    }
}
