import QtQuick
import Zoradur
import Zoradur.Kit

// A thin gauge at the bottom of its space: a faint track, filled from the leading edge with a
// gradient that grows to full colour. Decoration: the card's texts carry the reading.
Item {
    id: bar

    // How full the bar is, 0 to 1.
    required property real fraction
    required property color color

    implicitWidth: 120
    implicitHeight: 20
    Accessible.ignored: true

    GlowBarGeometry {
        id: geometry
        fraction: bar.fraction
        width: bar.width
    }

    ChartMirror {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 6

        Rectangle {
            anchors.fill: parent
            color: Theme.alpha(Theme.white, 0.06)
        }

        Rectangle {
            width: geometry.fillWidth
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: Theme.alpha(bar.color, 0.55)
                }
                GradientStop {
                    position: 1
                    color: bar.color
                }
            }
        }
    }
}
