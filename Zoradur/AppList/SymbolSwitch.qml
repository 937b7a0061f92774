import QtQuick
import Zoradur.Kit

// A switch of the firewall panel: a symbol (for the eye only) and the label before the switch.
ZoradurSwitch {
    id: control

    required property string glyph
    required property color glyphColor

    font: Theme.font(11, Font.Medium)

    contentItem: Row {
        rightPadding: control.indicator.width + control.spacing
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: control.glyph
            pointSize: 11
            color: control.glyphColor
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: Theme.primaryText
            Accessible.ignored: true
        }
    }
}
