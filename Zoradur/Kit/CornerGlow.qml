import QtQuick
import QtQuick.Shapes
import Zoradur.Kit

// A radial wash of deep violet (0.6 at the centre unless said otherwise) fading to nothing,
// centred on the top leading corner.
Shape {
    id: root

    property real startRadius: 0
    property real endRadius: 490
    property real peakOpacity: 0.6

    ShapePath {
        strokeWidth: -1
        strokeColor: Theme.clear
        fillGradient: RadialGradient {
            centerX: 0
            centerY: 0
            centerRadius: root.endRadius
            focalX: 0
            focalY: 0
            focalRadius: root.startRadius
            GradientStop {
                position: 0
                color: Theme.alpha(Theme.deepViolet, root.peakOpacity)
            }
            GradientStop {
                position: 1
                color: Theme.alpha(Theme.deepViolet, 0)
            }
        }
        startX: 0
        startY: 0
        PathLine {
            x: root.width
            y: 0
        }
        PathLine {
            x: root.width
            y: root.height
        }
        PathLine {
            x: 0
            y: root.height
        }
        PathLine {
            x: 0
            y: 0
        }
    }
}
