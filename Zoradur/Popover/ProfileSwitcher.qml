import QtQuick
import Zoradur

// Stands in for the profile switcher until its own views arrive:
// it shows nothing and takes no room.
Item {
    property TrafficStore store
    property int arrowEdge: Qt.BottomEdge

    visible: false
}
