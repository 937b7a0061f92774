import QtQuick
import Zoradur.Kit

// The action buttons inside popovers: the prominent look (the tint then has no effect), or a
// tinted filled action button.
Item {
    id: root

    required property string text
    // A symbol before the text; none when empty.
    property string symbol: ""
    property color tint: Theme.accent
    property bool prominent: false

    signal clicked

    implicitWidth: root.prominent ? prominentBody.implicitWidth : actionBody.implicitWidth
    implicitHeight: root.prominent ? prominentBody.implicitHeight : actionBody.implicitHeight

    ZoradurProminentButton {
        id: prominentBody
        anchors.fill: parent
        visible: root.prominent
        text: root.text
        onClicked: root.clicked()
    }

    ZoradurActionButton {
        id: actionBody
        anchors.fill: parent
        visible: !root.prominent
        text: root.text
        symbol: root.symbol
        filled: true
        verticalPadding: 6
        horizontalPadding: 8
        tint: root.tint
        font: Theme.font(11, Font.Medium)
        onClicked: root.clicked()
    }
}
