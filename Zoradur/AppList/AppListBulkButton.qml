import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// "Allow all in …" or "Block all in …" in the app list's options: a coloured symbol and the
// text.
ZoradurActionButton {
    id: root

    required property string glyph
    required property color glyphColor

    Layout.leftMargin: 6
    Layout.rightMargin: 6
    horizontalPadding: 9
    verticalPadding: 5
    cornerRadius: 6
    Accessible.name: root.text

    contentItem: RowLayout {
        spacing: 8
        opacity: root.enabled ? 1 : 0.45

        SymbolImage {
            Layout.preferredWidth: 14
            symbol: root.glyph
            pointSize: 10.5
            color: root.glyphColor
        }

        Text {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.primaryText
            font: Theme.font(12)
        }
    }
}
