import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The primary call to action of a panel or sheet: a light filled button with dark text. With
// a `fill` it takes that colour and brightens on hover; without one it turns lavender.
Button {
    id: control

    property color fill: Theme.noColor
    readonly property bool hoveredWhileEnabled: control.hovered && control.enabled

    hoverEnabled: true
    horizontalPadding: 12
    verticalPadding: 5
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Theme.font(12, Font.DemiBold)
    scale: control.pressed ? 0.98 : 1
    Accessible.name: control.text

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.alpha(Theme.brightened(Theme.prominentLabel,
                                            Looks.prominentBrightness(control.fill,
                                                                      control.enabled,
                                                                      control.hovered)),
                           Looks.prominentLabelOpacity(control.enabled))
        Accessible.ignored: true
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            visible: control.hoveredWhileEnabled
            color: Looks.prominentShadow(control.fill, control.enabled, control.hovered)
        }

        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Looks.prominentFill(control.fill, control.enabled, control.hovered)

            FocusRing {
                control: control
                cornerRadius: 7
            }
        }
    }
}
