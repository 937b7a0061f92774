import QtQuick
import Zoradur.Kit

// The translucent dark shade of menus and popovers, with a faint highlight at the top. With
// reduce transparency it is opaque and has no highlight; with increased contrast it is at
// least 0.72.
Item {
    id: root

    property real tintOpacity: 0.42
    readonly property bool reduceTransparency: KitEnvironment.reduceTransparency
    readonly property bool increasedContrast: KitEnvironment.increasedContrast

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha(Theme.black,
                           Looks.menuShadeOpacity(root.tintOpacity,
                                                  root.increasedContrast,
                                                  root.reduceTransparency))
    }

    Rectangle {
        visible: !root.reduceTransparency
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.alpha(Theme.white, 0.04)
            }
            GradientStop {
                position: 0.35
                color: Theme.alpha(Theme.white, 0)
            }
        }
    }
}
