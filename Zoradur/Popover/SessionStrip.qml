import QtQuick
import Zoradur

// Stands in for the work session and keep-awake strip until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
