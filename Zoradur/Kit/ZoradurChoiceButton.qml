import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// One option in a vertical list of exclusive options: a full-width card that shows whether it
// is the chosen one.
Button {
    id: control

    required property bool selected

    hoverEnabled: true
    horizontalPadding: 10
    verticalPadding: 8
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Theme.font(12, Font.Medium)
    opacity: control.enabled ? 1 : 0.5
    scale: control.pressed ? 0.985 : 1
    Layout.fillWidth: true
    Accessible.name: control.text
    Accessible.selected: control.selected

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: Looks.choiceLabelColor(control.selected, control.enabled)
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 9
        color: Looks.choiceFill(control.selected, control.enabled, control.hovered)
        border.width: 1
        border.color: Looks.choiceBorder(control.selected)

        FocusRing {
            control: control
            cornerRadius: 9
        }
    }
}
