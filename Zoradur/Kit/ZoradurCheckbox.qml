import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The house checkbox: a small box beside the label that fills with the accent and shows a
// check mark when on. The box, the gap and the label all toggle it.
CheckBox {
    id: control

    spacing: 8
    padding: 0
    font: Theme.font(12)
    Accessible.name: control.text

    indicator: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 5
        color: Looks.checkboxFill(control.checked)
        border.width: 1
        border.color: Looks.checkboxBorder(control.checked)

        SymbolImage {
            anchors.centerIn: parent
            visible: control.checked
            symbol: "checkmark"
            pointSize: 9
            color: Theme.ink
        }

        FocusRing {
            control: control
            cornerRadius: 5
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primaryText
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
