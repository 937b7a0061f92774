import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// Turns a menu panel's content into a menu surface: the dark shade over the window's material
// behind it, the flourish in the top trailing corner when `signature` is set, and the glass
// flag for everything inside.
Pane {
    id: root

    property bool signature: false

    padding: 0
    KitEnvironment.glassSurface: true

    background: WindowMaterial {
        ZoradurMenuShade {
            anchors.fill: parent
            tintOpacity: 0.42
        }
    }

    ZoradurMenuSignature {
        parent: root
        z: 1
        visible: root.signature
        anchors.top: parent.top
        anchors.right: parent.right
    }
}
