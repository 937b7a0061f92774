import QtQuick
import Zoradur

// Stands in for the local devices' sign-in strip until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
