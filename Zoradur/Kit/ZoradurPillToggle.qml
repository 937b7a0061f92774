import QtQuick
import Zoradur.Kit

// A toggle drawn as a pill that lights up with the accent when on. Screen readers see a
// button that is selected while on.
ZoradurActionButton {
    id: control

    checkable: true
    verticalPadding: 0
    horizontalPadding: 0
    cornerRadius: 99
    tint: control.checked ? Theme.primaryText : Theme.noColor
    Accessible.role: Accessible.Button
    Accessible.selected: control.checked

    Rectangle {
        implicitWidth: pillLabel.implicitWidth + 20
        implicitHeight: pillLabel.implicitHeight + 10
        radius: height / 2
        color: Looks.pillToggleFill(control.checked)

        Text {
            id: pillLabel
            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
            font: Theme.font(11, Font.Medium)
            color: control.labelColor
            Accessible.ignored: true
        }
    }
}
