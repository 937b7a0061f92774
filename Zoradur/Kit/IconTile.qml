import QtQuick
import Zoradur.Kit

// A square, softly tinted tile with a symbol, at the head of cards, rows and entries. The row's
// text carries the meaning, so screen readers skip it.
Item {
    id: root

    required property string symbol
    required property color tint
    required property real size

    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        anchors.fill: parent
        radius: root.size * 0.25
        color: Theme.alpha(root.tint, 0.12)
    }

    SymbolImage {
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: root.size * 0.46
        color: root.tint
    }
}
