import QtQuick
import Zoradur

// Stands in for the recent blocks button until its own views arrive:
// it shows nothing and takes no room.
Item {
    property TrafficStore store
    property FilterController filtering

    visible: false
}
