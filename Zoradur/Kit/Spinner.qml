import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// A small indeterminate progress indicator: an open ring that turns.
Item {
    id: root

    property color color: Theme.accent
    property bool running: visible

    implicitWidth: 12
    implicitHeight: 12

    Shape {
        id: ring
        anchors.fill: parent

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.6
            fillColor: Theme.clear
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - 1
                radiusY: root.height / 2 - 1
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.running
        }
    }
}
