import QtQuick
import Zoradur.Kit

// A small coloured label on a faint wash of its own colour.
Item {
    id: root

    required property string text
    required property color color

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.alpha(root.color, 0.11)
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font: Theme.font(10, Font.DemiBold)
        Accessible.ignored: true
    }
}
