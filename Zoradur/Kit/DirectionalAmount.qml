import QtQuick
import Zoradur.Kit

// An arrow and an amount of traffic: up in the upload colour, down in the download colour.
// Only the amount is read out.
Row {
    id: root

    required property bool upload
    required property string text
    property font font: Theme.font(11)

    spacing: 3
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.upload ? "arrow.up" : "arrow.down"
        pointSize: 9
        color: root.upload ? Theme.accent : Theme.blue
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: root.font
        Accessible.ignored: true
    }
}
