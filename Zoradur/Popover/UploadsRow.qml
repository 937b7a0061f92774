import QtQuick
import Zoradur

// Stands in for the held uploads row until its own views arrive:
// it shows nothing and takes no room.
Item {
    property TrafficStore store

    visible: false
}
