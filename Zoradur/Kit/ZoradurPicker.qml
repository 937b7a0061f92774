import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// Chooses one value from a list of named options: a compact trigger that shows the current
// choice and opens the list below it. Long lists (11 options or more) or a `searchPrompt` get
// a search field that filters the rows as the person types. `options` is a list of
// {value, title} objects; the picker is generic over the values, which it compares with
// `selection` by equality, and reports a choice through `activated`.
Row {
    id: root

    required property string title
    required property var selection
    required property var options
    property bool label: true
    property string searchPrompt: ""
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    signal activated(var value)

    spacing: 8

    PickerModel {
        id: pickerModel
        options: root.options
        selection: root.selection
        searchPrompt: root.searchPrompt
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.label
        text: root.title
        textFormat: Text.PlainText
        font: Theme.font(11)
        color: Theme.secondaryText
        Accessible.ignored: true
    }

    AbstractButton {
        id: trigger
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        horizontalPadding: 10
        verticalPadding: 6
        opacity: trigger.enabled ? 1 : 0.45
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.title
        Accessible.description: pickerModel.selectedTitle
        onClicked: popup.visible ? popup.close() : popup.open()

        contentItem: Row {
            spacing: 5

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pickerModel.selectedTitle
                textFormat: Text.PlainText
                maximumLineCount: 1
                font: Theme.font(11, Font.Medium)
                color: Theme.primaryText
                Accessible.ignored: true
            }

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.up.chevron.down"
                pointSize: 8
                color: Theme.secondaryText
            }
        }

        background: Rectangle {
            radius: 7
            color: Theme.alpha(Theme.white, trigger.enabled && (trigger.hovered || popup.visible)
                                            ? 0.11 : 0.065)

            Behavior on color {
                enabled: !root.reduceMotion
                ColorAnimation {
                    duration: 120
                    easing.type: Easing.OutQuad
                }
            }
        }

        FocusRing {
            control: trigger
            cornerRadius: 7
        }

        MenuPopover {
            id: popup
            focus: true
            // Every opening starts with the full list.
            onClosed: pickerModel.search = ""

            PickerList {
                model: pickerModel
                onChosen: value => {
                    root.activated(value)
                    popup.close()
                }
            }
        }
    }
}
