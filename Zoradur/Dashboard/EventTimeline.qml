import QtQuick
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// The network events of 24 hours from `start` on a time axis: a thin tick at each change and a
// wide, taller block for each outage, drawn over the ticks. Decoration: the card's texts carry
// the reading.
Item {
    id: timeline

    required property list<timelineEvent> recent
    // The leading end of the axis; the trailing end is a day later.
    required property date start

    implicitWidth: 120
    implicitHeight: 20
    Accessible.ignored: true

    EventTimelineGeometry {
        id: geometry
        recent: timeline.recent
        start: timeline.start
        width: timeline.width
        height: timeline.height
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
                fillColor: Theme.alpha(Theme.blue, 0.8)
                path: geometry.ticksPath
            }

            ChartFill {
                fillColor: Theme.red
                path: geometry.outagesPath
            }
        }
    }
}
