import QtQuick
import Zoradur
import Zoradur.Kit

// The approvals window's dark glass. Linux offers no blur of what lies behind a window, so the
// window material's tinted fallback stands in for it under the ink veil; with reduce
// transparency the ink is opaque. The glass gradient lies on top either way.
Item {
    id: root

    readonly property bool reduceTransparency: KitEnvironment.reduceTransparency

    Rectangle {
        visible: root.reduceTransparency
        anchors.fill: parent
        color: Theme.ink
    }

    WindowMaterial {
        visible: !root.reduceTransparency
        anchors.fill: parent
    }

    Rectangle {
        visible: !root.reduceTransparency
        anchors.fill: parent
        color: Theme.alpha(Theme.ink, 0.62)
    }

    ZoradurGlassGradient {
        anchors.fill: parent
    }
}
