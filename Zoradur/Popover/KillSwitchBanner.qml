import QtQuick
import Zoradur

// Stands in for the kill switch's blocking banner until its own views arrive:
// it shows nothing and takes no room.
Item {
    property KillSwitchMonitor killSwitch
    property bool compact: false

    visible: false
}
