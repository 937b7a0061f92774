import QtQuick
import Zoradur.Kit

// The opaque dark panel background, optionally with a violet glow in the top leading corner.
// On a glass surface it draws nothing: the surface already shades what is inside.
Item {
    id: root

    property bool glow: false
    readonly property bool glass: KitEnvironment.glassSurface

    Rectangle {
        visible: !root.glass
        anchors.fill: parent
        color: Theme.ink
    }

    CornerGlow {
        visible: !root.glass && root.glow
        anchors.fill: parent
        startRadius: 5
        endRadius: 490
    }
}
