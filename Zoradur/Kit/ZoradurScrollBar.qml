import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// A thin light scroll bar for the dark surfaces.
ScrollBar {
    id: control

    padding: 2

    contentItem: Rectangle {
        implicitWidth: 4
        implicitHeight: 4
        radius: 2
        color: Theme.alpha(Theme.white, control.pressed ? 0.4 : 0.25)
        opacity: control.policy === ScrollBar.AlwaysOn || control.size < 1.0 ? 1 : 0
    }
}
