import QtQuick
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// The health of the recent checks: one bar per run of equal health, low and blue when healthy,
// taller and violet when unstable, full height and rose when poor, under a line that says how
// far back the row reaches. Decoration: the card's texts carry the reading.
Item {
    id: strip

    required property list<healthCheck> samples
    // When the strip is drawn, for the age of its oldest check.
    required property date now

    implicitWidth: 120
    implicitHeight: 20
    Accessible.ignored: true

    HealthStripGeometry {
        id: geometry
        samples: strip.samples
        now: strip.now
        width: strip.width
    }

    Column {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: age.implicitHeight
            LayoutMirroring.enabled: Qt.locale().textDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true

            Text {
                id: age
                anchors.left: parent.left
                text: geometry.ageText
                textFormat: Text.PlainText
                font: Theme.font(9)
                color: Theme.alpha(Theme.secondaryText, 0.8)
                Accessible.ignored: true
            }

            Text {
                anchors.right: parent.right
                text: qsTr("now")
                textFormat: Text.PlainText
                font: Theme.font(9)
                color: Theme.alpha(Theme.secondaryText, 0.8)
                Accessible.ignored: true
            }
        }

        Item {
            width: parent.width
            height: 8

            Rectangle {
                anchors.fill: parent
                visible: !geometry.hasRuns
                color: Theme.alpha(Theme.white, 0.06)
            }

            ChartMirror {
                anchors.fill: parent
                visible: geometry.hasRuns

                Shape {
                    anchors.fill: parent

                    ChartFill {
                        fillColor: Theme.blue
                        path: geometry.goodPath
                    }
                    ChartFill {
                        fillColor: Theme.accent
                        path: geometry.degradedPath
                    }
                    ChartFill {
                        fillColor: Theme.red
                        path: geometry.poorPath
                    }
                    ChartFill {
                        fillColor: Theme.alpha(Theme.secondaryText, 0.4)
                        path: geometry.unknownPath
                    }
                }
            }
        }
    }
}
