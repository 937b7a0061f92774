import QtQuick
import Zoradur.Kit

// A coloured status symbol in a fixed 16-point column, so rows of different icons line up.
Item {
    id: root

    required property string symbol
    required property color color

    implicitWidth: 16
    implicitHeight: image.implicitHeight

    SymbolImage {
        id: image
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: 12
        color: root.color
    }
}
