import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The house text field: plain text on white at 0.05 in a rounded frame. The inline variant is
// tighter and has an accent border.
TextField {
    id: control

    property bool inline: false

    font: Theme.font(12)
    color: Theme.primaryText
    placeholderTextColor: Theme.alpha(Theme.secondaryText, 0.7)
    selectionColor: Theme.alpha(Theme.accent, 0.45)
    selectedTextColor: Theme.primaryText
    leftPadding: control.inline ? 7 : 10
    rightPadding: control.inline ? 7 : 10
    topPadding: control.inline ? 4 : 7
    bottomPadding: control.inline ? 4 : 7
    Accessible.name: control.placeholderText

    background: Rectangle {
        implicitWidth: 120
        radius: control.inline ? 6 : 8
        color: Theme.alpha(Theme.white, 0.05)
        border.width: 1
        border.color: Looks.fieldBorder(control.inline)

        FocusRing {
            control: control
            cornerRadius: control.inline ? 6 : 8
        }
    }
}
