import QtQuick
import Zoradur.Kit

// The focus ring of a kit control, shown only while the person moves through controls with
// the keyboard: Tab shows rings, any click hides them again.
Rectangle {
    id: root

    required property Item control
    property real cornerRadius: 6

    anchors.fill: parent
    anchors.margins: -2
    radius: root.cornerRadius + 2
    color: Theme.clear
    border.width: 2
    border.color: Theme.alpha(Theme.accent, 0.8)
    visible: root.control.activeFocus && Kit.focusInput.keyboard
}
