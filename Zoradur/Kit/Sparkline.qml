import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// A tiny smoothed line chart of recent values, oldest first. `glow` is the emphasised look (a
// stronger fill, a soft glow under a thicker line, no end marker); `root` scales by square
// roots so small values stay visible next to spikes; `ceiling` (none by default) is the value
// drawn at the top.
Item {
    id: sparkline

    required property list<real> values
    required property color color
    property real ceiling: NaN
    property bool glow: false
    property bool root: false

    implicitWidth: 80
    implicitHeight: 24

    SparklinePaths {
        id: paths
        values: sparkline.values
        ceiling: sparkline.ceiling
        root: sparkline.root
        width: sparkline.width
        height: sparkline.height
    }

    Shape {
        anchors.fill: parent
        transform: Scale {
            origin.x: sparkline.width / 2
            xScale: Qt.locale().textDirection === Qt.RightToLeft ? -1 : 1
        }

        ShapePath {
            strokeWidth: -1
            strokeColor: Theme.clear
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 0
                y2: sparkline.height
                GradientStop {
                    position: 0
                    color: Theme.alpha(sparkline.color, sparkline.glow ? 0.28 : 0.18)
                }
                GradientStop {
                    position: 1
                    color: Theme.alpha(sparkline.color, 0)
                }
            }
            PathSvg {
                path: paths.areaPath
            }
        }

        SparklineStroke {
            visible: sparkline.glow
            strokeColor: Theme.alpha(sparkline.color, 0.22)
            strokeWidth: 5.5
            path: paths.linePath
        }

        SparklineStroke {
            visible: sparkline.glow
            strokeColor: Theme.alpha(sparkline.color, 0.38)
            strokeWidth: 3
            path: paths.linePath
        }

        SparklineStroke {
            strokeColor: sparkline.color
            strokeWidth: sparkline.glow ? 1.6 : 1.4
            path: paths.linePath
        }
    }

    Rectangle {
        visible: !sparkline.glow && paths.hasPoints
        x: paths.lastPoint.x - width / 2
        y: paths.lastPoint.y - height / 2
        // A 9-point circle stroked 3 wide around its line: a ring from 3 to 6 out.
        width: 12
        height: 12
        radius: 6
        color: Theme.clear
        border.width: 3
        border.color: Theme.alpha(sparkline.color, 0.3)
    }

    Rectangle {
        visible: !sparkline.glow && paths.hasPoints
        x: paths.lastPoint.x - width / 2
        y: paths.lastPoint.y - height / 2
        width: 5
        height: 5
        radius: 2.5
        color: sparkline.color
    }
}
