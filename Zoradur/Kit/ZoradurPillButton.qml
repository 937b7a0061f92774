import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// A small coloured capsule button for quick actions inside rows and findings. It always keeps
// its natural size and a one-line label.
Button {
    id: control

    property color tint: Theme.accent
    readonly property bool reduceMotion: KitEnvironment.reduceMotion
    default property alias label: extra.data

    hoverEnabled: true
    horizontalPadding: 9
    verticalPadding: 4
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Theme.font(11, Font.DemiBold)
    opacity: control.enabled ? 1 : 0.5
    Layout.fillWidth: false
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Accessible.name: control.text

    contentItem: Row {
        spacing: 5

        // Room for the items placed inside the button (a spinner), drawn by `extra` below.
        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: extra.visibleChildren.length > 0
            implicitWidth: extra.implicitWidth
            implicitHeight: extra.implicitHeight
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.tint
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }

    Item {
        id: extra
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
    }

    background: Rectangle {
        radius: height / 2
        color: Theme.alpha(control.tint, Looks.pillFillOpacity(control.enabled, control.pressed,
                                                               control.hovered))

        Behavior on color {
            enabled: !control.reduceMotion && !control.pressed
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }

        FocusRing {
            control: control
            cornerRadius: height / 2
        }
    }
}
