import QtQuick
import Zoradur

// Stands in for the Health page until its own views arrive:
// it shows nothing and takes no room.
Item {
    signal navigate(string tab)

    visible: false
}
