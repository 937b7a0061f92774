import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// A 7-point severity dot in its 14-point column, with a soft glow of its own colour when
// `glowing`. Decorative: the row's words carry the meaning.
Item {
    id: root

    required property color color
    property bool glowing: true
    property real diameter: 7
    property real glowRadius: 3
    property real glowOpacity: 0.6

    implicitWidth: 14
    implicitHeight: root.diameter

    Shape {
        visible: root.glowing && root.glowOpacity > 0
        anchors.centerIn: parent
        width: root.diameter + 2 * root.glowRadius
        height: width

        ShapePath {
            strokeWidth: -1
            strokeColor: Theme.clear
            fillGradient: RadialGradient {
                centerX: root.diameter / 2 + root.glowRadius
                centerY: centerX
                centerRadius: centerX
                focalX: centerX
                focalY: centerX
                focalRadius: root.diameter / 2
                GradientStop {
                    position: 0
                    color: Theme.alpha(root.color, root.glowOpacity)
                }
                GradientStop {
                    position: 1
                    color: Theme.alpha(root.color, 0)
                }
            }
            PathAngleArc {
                centerX: root.diameter / 2 + root.glowRadius
                centerY: centerX
                radiusX: centerX
                radiusY: centerX
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        radius: root.diameter / 2
        color: root.color
    }
}
