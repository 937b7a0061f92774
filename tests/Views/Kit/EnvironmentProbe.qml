import QtQuick
import Zoradur.Kit

// Backdrops at several depths under a glass surface, one under a subtree that says otherwise.
Item {
    objectName: "surface"
    implicitWidth: 200
    implicitHeight: 100
    KitEnvironment.glassSurface: true

    Item {
        Item {
            ZoradurBackdrop {
                objectName: "deep"
                width: 10
                height: 10
                glow: true
            }
        }
    }

    Item {
        KitEnvironment.glassSurface: false

        ZoradurBackdrop {
            objectName: "overridden"
            width: 10
            height: 10
        }
    }
}
