pragma ComponentBehavior: Bound
import QtQuick
import Zoradur.Kit

// A soft drop shadow under a rounded shape, drawn as a few widening, fading rounded
// rectangles: the software renderer has no blur.
Item {
    id: root

    property color color: Theme.clear
    property real blur: 8
    property real cornerRadius: 7
    property real offsetY: 3

    Repeater {
        model: 4

        Rectangle {
            required property int index
            readonly property real grow: (index + 1) * root.blur / 4

            x: -grow
            y: root.offsetY - grow
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.cornerRadius + grow
            color: Theme.alpha(root.color, 0.35)
        }
    }
}
