import QtQuick
import Zoradur

// Stands in for the watched online services' panel until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
