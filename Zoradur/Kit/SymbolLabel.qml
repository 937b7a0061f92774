import QtQuick
import Zoradur.Kit

// A label of a symbol and a title, for empty states and buttons.
Row {
    id: root

    required property string title
    required property string symbol
    property color color: Theme.secondaryText
    property font font: Theme.font(12)
    property real symbolSize: 12

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.title

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: root.symbolSize
        color: root.color
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        Accessible.ignored: true
    }
}
