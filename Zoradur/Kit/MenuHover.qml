import QtQuick
import Zoradur.Kit

// The hover highlight of rows and icon buttons in the app's own menus. With `icon` (the side of
// a square icon button) the content is that square, its tint (`tint`, for the icon inside)
// brightens under the pointer and it fades when disabled; without it a full-width row only
// gets the highlight.
Item {
    id: root

    property real cornerRadius: 6
    property real icon: 0
    default property alias content: holder.data
    readonly property bool hovering: hover.hovered
    readonly property bool hasIcon: root.icon > 0
    readonly property color tint: Looks.menuHoverTint(root.hasIcon, root.enabled, root.hovering)
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    implicitWidth: root.hasIcon ? root.icon : holder.implicitWidth
    implicitHeight: root.hasIcon ? root.icon : holder.implicitHeight
    opacity: Looks.menuHoverOpacity(root.hasIcon, root.enabled)

    HoverHandler {
        id: hover
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.alpha(Theme.white, root.enabled && root.hovering ? 0.055 : 0)

        Behavior on color {
            enabled: !root.reduceMotion
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
