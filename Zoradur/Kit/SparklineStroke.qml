import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// One stroke of a sparkline's line: round caps and joins, no fill.
ShapePath {
    id: stroke

    required property string path
    property bool visible: true

    fillColor: Theme.clear
    capStyle: ShapePath.RoundCap
    joinStyle: ShapePath.RoundJoin
    miterLimit: 10

    PathSvg {
        path: stroke.visible ? stroke.path : ""
    }
}
