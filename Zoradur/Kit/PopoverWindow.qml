import QtQuick
import QtQuick.Window
import Zoradur.Kit

// A popover that can reach beyond the window it opens from: a top-level popup window of its
// own, attached to an edge of `anchor` (Qt.TopEdge: above it, else below it), on the menus'
// dark surface. It closes when another window, its own included, takes the keyboard (a click
// elsewhere), on Escape, and when `close()` is called. Its content goes inside it and sets its size through its implicit size.
Window {
    id: root

    required property Item anchor
    property int edge: Qt.BottomEdge
    default property alias content: body.data

    // Opens the popover at its anchor, or closes it when it is open.
    function toggle() {
        if (root.visible)
            root.close();
        else
            root.openAtAnchor();
    }

    function openAtAnchor() {
        const corner = root.anchor.mapToGlobal(0, 0);
        // The screen the popover opens on, as this window sees it.
        const area = Qt.rect(root.anchor.Screen.virtualX, root.anchor.Screen.virtualY,
                             root.anchor.Screen.width, root.anchor.Screen.height);
        const origin = PopoverPlacement.origin(
                         Qt.rect(corner.x, corner.y, root.anchor.width, root.anchor.height),
                         Qt.size(root.width, root.height), root.edge, area);
        root.x = origin.x;
        root.y = origin.y;
        root.show();
        root.requestActivate();
    }

    transientParent: root.anchor.Window.window
    flags: Qt.Popup | Qt.FramelessWindowHint
    color: Theme.ink
    width: Math.max(1, body.implicitWidth)
    height: Math.max(1, body.implicitHeight)

    onActiveChanged: {
        if (root.active)
            body.forceActiveFocus();
    }

    WindowFocusWatch {
        window: root
        onLost: root.close()
    }

    WindowMaterial {
        anchors.fill: parent

        ZoradurMenuShade {
            anchors.fill: parent
            tintOpacity: 0.42
        }
    }

    Item {
        id: body
        anchors.fill: parent
        KitEnvironment.glassSurface: true
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        focus: true

        Keys.onEscapePressed: root.close()
    }
}
