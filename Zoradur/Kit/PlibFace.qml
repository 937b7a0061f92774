import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// The mascot's face, 30 by 27: its colour, mouth and spoken label follow a connection health
// (Plib.Absent before any verdict exists). Only a poor connection frowns.
Item {
    id: root

    property int health: Plib.Absent

    implicitWidth: 30
    implicitHeight: 27
    Accessible.role: Accessible.Graphic
    Accessible.name: Plib.moodLabel(root.health)

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            strokeColor: Theme.clear
            fillColor: Plib.headColor(root.health)
            PathSvg {
                path: Plib.headPath(root.width, root.height)
            }
        }

        ShapePath {
            strokeWidth: -1
            strokeColor: Theme.clear
            fillColor: Theme.ink
            PathSvg {
                path: Plib.eyesPath(root.width, root.height)
            }
        }

        ShapePath {
            strokeColor: Theme.ink
            strokeWidth: Plib.mouthWidth(root.width, root.height)
            fillColor: Theme.clear
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            PathSvg {
                path: Plib.mouthPath(root.width, root.height, Plib.frowns(root.health))
            }
        }
    }
}
