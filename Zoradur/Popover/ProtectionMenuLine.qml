import QtQuick
import Zoradur

// Stands in for Protection's line until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
