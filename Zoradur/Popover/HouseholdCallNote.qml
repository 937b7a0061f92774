import QtQuick
import Zoradur

// Stands in for the household's call note until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
