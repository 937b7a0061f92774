import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// The mascot's animated scene: the mirrored disco plib turning its lights over a transparent
// background. `motionPaused` stops every animation; the element named "motion-toggle" (a
// small button in the corner) switches motion on and off, and `loaded` tells a snapshotter
// that the scene is ready for grabToImage.
Item {
    id: root

    property bool motionPaused: false
    readonly property bool reduceMotion: KitEnvironment.reduceMotion
    readonly property bool moving: !root.motionPaused && !root.reduceMotion

    signal loaded

    implicitWidth: 220
    implicitHeight: 220
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Zoradur’s mirrored disco plib")
    Component.onCompleted: root.loaded()

    DiscoLights {
        anchors.fill: parent
        running: root.moving
    }

    Item {
        id: mascot
        width: Math.min(root.width, root.height) * 0.55
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        y: (root.height - height) / 2

        SequentialAnimation on y {
            running: root.moving
            loops: Animation.Infinite
            NumberAnimation {
                to: (root.height - mascot.height) / 2 - 6
                duration: 700
                easing.type: Easing.InOutSine
            }
            NumberAnimation {
                to: (root.height - mascot.height) / 2
                duration: 700
                easing.type: Easing.InOutSine
            }
        }

        PlibShape {
            anchors.fill: parent
            gradient: LinearGradient {
                x1: 0
                y1: 0
                x2: mascot.width
                y2: mascot.height
                GradientStop {
                    position: 0
                    color: Theme.accent
                }
                GradientStop {
                    position: 1
                    color: Theme.blue
                }
            }
        }

        // The mirror: the same outline reflected below, fading out.
        PlibShape {
            anchors.top: parent.bottom
            anchors.topMargin: 4
            width: parent.width
            height: parent.height
            opacity: 0.18
            color: Theme.accent
            // Flipped about its top edge, squashed, then moved back down under the mascot.
            transform: [
                Scale {
                    yScale: -0.45
                },
                Translate {
                    y: mascot.height * 0.45
                }
            ]
        }
    }

    ZoradurActionButton {
        objectName: "motion-toggle"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        iconOnly: true
        symbol: root.motionPaused ? "play.fill" : "pause.circle"
        Accessible.name: root.motionPaused ? qsTr("Play animation") : qsTr("Pause animation")
        onClicked: root.motionPaused = !root.motionPaused
    }
}
