import QtQuick
import Zoradur
import Zoradur.Kit

// Stands in for the menu of this network's data budget until the budget views exist: the
// usage card shows it while no budget is on.
Item {
    required property TrafficStore store

    implicitHeight: 20
}
