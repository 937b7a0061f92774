import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The plain grey buttons of the tools workbench: no hover, a press darkens and shrinks them.
Button {
    id: control

    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    hoverEnabled: false
    horizontalPadding: 10
    verticalPadding: 7
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Theme.font(11, Font.Medium)
    scale: Looks.workbenchScale(control.pressed, control.reduceMotion)
    Accessible.name: control.text

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Looks.workbenchLabelColor(control.enabled)
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 7
        color: Theme.alpha(Theme.white, Looks.workbenchFillOpacity(control.enabled,
                                                                   control.pressed))

        FocusRing {
            control: control
            cornerRadius: 7
        }
    }
}
