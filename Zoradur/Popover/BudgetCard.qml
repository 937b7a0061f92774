import QtQuick
import Zoradur

// Stands in for the data budget card until its own views arrive:
// it shows nothing and takes no room.
Item {
    property TrafficStore store
    property bool filterActive: false

    visible: false
}
