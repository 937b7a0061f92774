import QtQuick
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// How a reading spread over recent checks: a shaded band from the lowest to the highest value
// of each slice of the checks, a line through the middle values and a dot on the newest.
// Decoration: the card's texts carry the reading.
Item {
    id: chart

    // The readings, oldest first.
    required property list<real> values
    required property color color
    // How many slices the readings are cut into.
    required property int slices
    // The value drawn at the top; not a number (the default): worked out from the readings.
    property real ceiling: NaN

    implicitWidth: 120
    implicitHeight: 20
    Accessible.ignored: true

    RangeLineGeometry {
        id: geometry
        values: chart.values
        ceiling: chart.ceiling
        slices: chart.slices
        width: chart.width
        height: chart.height
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.alpha(Theme.white, 0.08)
    }

    ChartMirror {
        anchors.fill: parent

        Shape {
            anchors.fill: parent

            ChartFill {
                fillColor: Theme.alpha(chart.color, 0.16)
                path: geometry.bandPath
            }

            SparklineStroke {
                strokeColor: chart.color
                strokeWidth: 1.4
                path: geometry.linePath
            }
        }

        // On the newest middle value, turned around with the line it ends.
        Rectangle {
            visible: geometry.hasPoints
            x: geometry.lastPoint.x - width / 2
            y: geometry.lastPoint.y - height / 2
            width: 5
            height: 5
            radius: 2.5
            color: chart.color
        }
    }
}
