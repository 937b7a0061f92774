import QtQuick
import Zoradur.Kit

// The small icon of toolbar-like icon buttons: the symbol fitted into 14 points, centred in a
// 24-point square that answers the pointer everywhere.
Item {
    id: root

    required property string name
    property color color: Theme.secondaryText

    implicitWidth: 24
    implicitHeight: 24

    SymbolImage {
        anchors.centerIn: parent
        width: 14
        height: 14
        symbol: root.name
        color: root.color
    }
}
