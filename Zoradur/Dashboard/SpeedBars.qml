import QtQuick
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// The download speeds of the last tests as bars against the trailing edge, newest rightmost and
// at full strength. Decoration: the card's texts carry the reading.
Item {
    id: chart

    // Speeds in Mbps, oldest first.
    required property list<real> values
    required property color color

    implicitWidth: 120
    implicitHeight: 20
    Accessible.ignored: true

    SpeedBarsGeometry {
        id: geometry
        values: chart.values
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
                fillColor: Theme.alpha(chart.color, 0.3)
                path: geometry.olderPath
            }

            ChartFill {
                fillColor: chart.color
                path: geometry.newestPath
            }
        }
    }
}
