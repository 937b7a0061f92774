import QtQuick
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// One colour of a chart's filled shapes, drawn from SVG path data, without an outline.
ShapePath {
    id: fill

    required property string path

    strokeWidth: -1
    strokeColor: Theme.clear

    PathSvg {
        path: fill.path
    }
}
