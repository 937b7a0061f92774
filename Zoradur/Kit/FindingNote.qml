import QtQuick
import Zoradur.Kit

// A note line under a finding: a symbol in the 14-point dot column, then the text, both in
// the note's tint.
Row {
    id: root

    required property string text
    required property string symbol
    required property color tint

    spacing: 8

    Item {
        width: 14
        height: 14

        SymbolImage {
            anchors.centerIn: parent
            symbol: root.symbol
            pointSize: 11
            color: root.tint
        }
    }

    Text {
        id: label
        width: Math.max(0, root.width - 22)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(11)
        color: root.tint
    }
}
