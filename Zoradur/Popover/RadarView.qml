import QtQuick
import Zoradur

// Stands in for the signal radar until its own views arrive:
// it shows nothing and takes no room.
Item {
    property bool showsSavedScans: true

    visible: false
}
