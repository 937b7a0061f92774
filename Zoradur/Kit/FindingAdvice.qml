import QtQuick
import Zoradur.Kit

// An advice line: a small accent light bulb, then the text.
Row {
    id: root

    required property string text

    spacing: 6

    SymbolImage {
        symbol: "lightbulb"
        pointSize: 9
        color: Theme.accent
    }

    Text {
        width: Math.max(0, root.width - 6 - 11)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(11)
        color: Theme.alpha(Theme.primaryText, 0.85)
    }
}
