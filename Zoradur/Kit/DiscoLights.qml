pragma ComponentBehavior: Bound
import QtQuick
import Zoradur.Kit

// The disco lights of the mascot scene: sparkles that turn slowly around the centre.
Item {
    id: root

    property bool running: true

    Item {
        id: wheel
        anchors.fill: parent

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 12000
            loops: Animation.Infinite
            running: root.running
        }

        Repeater {
            model: 12

            Rectangle {
                required property int index
                readonly property real angle: index * Math.PI / 6
                readonly property real reach: Math.min(root.width, root.height) * (index % 2 === 0
                                                                                   ? 0.42 : 0.34)
                x: root.width / 2 + Math.cos(angle) * reach - width / 2
                y: root.height / 2 + Math.sin(angle) * reach - height / 2
                width: index % 3 === 0 ? 5 : 3
                height: width
                radius: width / 2
                color: index % 2 === 0 ? Theme.accent : Theme.blue
                opacity: 0.55
            }
        }
    }
}
