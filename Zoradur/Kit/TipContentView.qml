import QtQuick
import Zoradur.Kit

// The dark card of a hover tip: the text wraps at `textWidth` and takes the height it needs.
Item {
    id: root

    required property string text
    required property real textWidth

    implicitWidth: root.textWidth + 18
    implicitHeight: label.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Theme.tipBackground
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.1)
    }

    Text {
        id: label
        x: 9
        y: 6
        width: root.textWidth
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(11)
        color: Theme.primaryText
    }
}
