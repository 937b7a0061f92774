import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// A popover in the menus' dark surface: the shade fills it edge to edge and everything inside
// knows it sits on glass. It opens below the item it belongs to, centred on it.
Popup {
    id: root

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 6 : 0
    padding: 0
    // A press on the item it belongs to is that item's to handle (it toggles the popover).
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: WindowMaterial {
        ZoradurMenuShade {
            anchors.fill: parent
            tintOpacity: 0.42
        }
    }

    // Whatever is placed inside the popover goes into this item.
    contentItem: Item {
        KitEnvironment.glassSurface: true
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
