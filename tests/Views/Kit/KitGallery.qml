import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// Every kit element in its states, on the main window's backdrop, for review.
Item {
    id: root

    implicitWidth: 1480
    implicitHeight: grid.implicitHeight + 48

    ZoradurBackdrop {
        anchors.fill: parent
        glow: true
    }

    GridLayout {
        id: grid
        x: 24
        y: 24
        width: root.width - 48
        columns: 3
        columnSpacing: 18
        rowSpacing: 18

        GallerySurfaces {}
        GalleryReadouts {}
        GalleryButtons {}
        GalleryControls {}
        GalleryFindings {}
        GalleryLists {}
        GalleryMascot {}
        GallerySymbols {}
        GalleryTable {}
    }
}
