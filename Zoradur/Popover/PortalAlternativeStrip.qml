import QtQuick
import Zoradur

// Stands in for the alternative sign-in check's strip until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
