import QtQuick
import Zoradur

// Stands in for the keep-awake button until its own views arrive:
// it shows nothing and takes no room.
Item {
    property int arrowEdge: Qt.BottomEdge

    visible: false
}
