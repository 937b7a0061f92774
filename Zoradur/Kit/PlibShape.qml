import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// The mascot's outline, fitted and centred in the item, filled with `color` (or a `gradient`
// when one is given). Below 48 points the compact outline is drawn, bolder.
Shape {
    id: root

    property color color: Theme.primaryText
    property ShapeGradient gradient: null

    implicitWidth: 48
    implicitHeight: 48

    ShapePath {
        strokeWidth: -1
        strokeColor: Theme.clear
        fillColor: root.color
        fillGradient: root.gradient
        fillRule: ShapePath.WindingFill
        PathSvg {
            path: Plib.shapePath(root.width, root.height)
        }
    }
}
