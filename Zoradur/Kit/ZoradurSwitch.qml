import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// A switch-shaped toggle, 30 by 17, with an optional label. On a glass surface the label sits
// at the leading edge and the switch at the trailing edge of the row. Every change slides over
// 0.15 s, with reduce motion too.
Switch {
    id: control

    property bool showsLabel: true
    property color onColor: Theme.accent
    readonly property bool glass: KitEnvironment.glassSurface

    spacing: 8
    padding: 0
    font: Theme.font(12)
    Layout.fillWidth: control.showsLabel && control.glass
    Accessible.name: control.text

    indicator: Rectangle {
        x: control.showsLabel ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 30
        implicitHeight: 17
        radius: height / 2
        color: Looks.switchTrack(control.checked, control.onColor)
        border.width: 1
        border.color: Looks.switchTrackBorder(control.checked)

        Behavior on color {
            ColorAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        Rectangle {
            x: control.checked ? 30 - width - 2.5 : 2.5
            y: 2.5
            width: 12
            height: 12
            radius: 6
            color: Looks.switchKnob(control.checked)

            Behavior on x {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.OutQuad
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: 150
                    easing.type: Easing.OutQuad
                }
            }
        }

        FocusRing {
            control: control
            cornerRadius: 8.5
        }
    }

    contentItem: Text {
        visible: control.showsLabel
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primaryText
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    implicitWidth: control.showsLabel
                   ? implicitContentWidth + leftPadding + rightPadding
                   : implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding
                    + bottomPadding
}
