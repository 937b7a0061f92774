import QtQuick
import Zoradur.Kit

// A button near the bottom of a narrow window with a popover wider than the window.
Rectangle {
    implicitWidth: 360
    implicitHeight: 300
    color: Theme.ink

    property alias popover: popover

    Rectangle {
        id: anchorItem
        objectName: "anchor"
        x: 300
        y: 40
        width: 40
        height: 24
        color: Theme.accent
    }

    PopoverWindow {
        id: popover
        anchor: anchorItem

        Text {
            width: 420
            text: "Wider than the window it opens from"
            color: Theme.primaryText
            font: Theme.bodyFont
        }
    }
}
