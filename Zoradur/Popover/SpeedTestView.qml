import QtQuick
import Zoradur

// Stands in for the speed test until its own views arrive:
// it shows nothing and takes no room.
Item {
    property bool metered: false

    visible: false
}
