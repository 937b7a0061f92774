import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// The hand-drawn flourish of the main popover's corner, clipped to its 40-point frame.
Item {
    id: root

    implicitWidth: 40
    implicitHeight: 40
    clip: true
    enabled: false

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: Theme.alpha(Theme.white, 0.26)
            strokeWidth: 1.44
            fillColor: Theme.clear
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10

            PathSvg {
                path: Looks.signaturePath(root.width, root.height)
            }
        }
    }
}
