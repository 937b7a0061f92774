import QtQuick
import Zoradur

// Stands in for the live app list until its own views arrive:
// it shows nothing and takes no room.
Item {
    property TrafficStore store
    property FilterController filtering
    property bool compact: false
    signal showDestinations(string app)

    visible: false
}
