import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// A context or pull-down menu in the dark look: ink with a faint rim, light text.
Menu {
    id: root

    palette.window: Theme.ink
    palette.base: Theme.ink
    palette.windowText: Theme.primaryText
    palette.text: Theme.primaryText
    palette.buttonText: Theme.primaryText
    palette.light: Theme.alpha(Theme.white, 0.08)
    palette.mid: Theme.alpha(Theme.white, 0.08)
    palette.highlight: Theme.alpha(Theme.accent, 0.3)
    palette.highlightedText: Theme.primaryText
    font: Theme.font(12)

    background: Rectangle {
        implicitWidth: 180
        radius: 6
        color: Theme.ink
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.1)
    }
}
