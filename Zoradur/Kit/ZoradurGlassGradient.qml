import QtQuick
import Zoradur.Kit

// The full-window glass gradient: a veil of ink (opaque with reduce transparency), deep violet
// rising towards the bottom, and a violet glow from the top leading corner whose reach follows
// the height (1 to 650 points).
Item {
    id: root

    readonly property bool reduceTransparency: KitEnvironment.reduceTransparency

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha(Theme.ink, root.reduceTransparency ? 1 : 0.32)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.alpha(Theme.deepViolet, 0)
            }
            GradientStop {
                position: 1
                color: Theme.alpha(Theme.deepViolet, 0.16)
            }
        }
    }

    CornerGlow {
        anchors.fill: parent
        startRadius: 0
        endRadius: Looks.glassGlowRadius(root.height)
    }
}
