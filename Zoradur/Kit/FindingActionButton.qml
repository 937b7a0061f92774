import QtQuick
import Zoradur.Kit

// The pill button of one finding action: a spinner before the title while busy; busy or
// disabled actions cannot be pressed.
ZoradurPillButton {
    id: button

    required property FindingAction findingAction

    text: button.findingAction.title
    tint: button.findingAction.tint
    enabled: !button.findingAction.busy && !button.findingAction.disabled
    HoverTip.text: button.findingAction.help
    onClicked: button.findingAction.perform()

    Spinner {
        visible: button.findingAction.busy
        color: button.findingAction.tint
        width: 10
        height: 10
    }
}
