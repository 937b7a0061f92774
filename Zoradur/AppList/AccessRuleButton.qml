import QtQuick
import Zoradur
import Zoradur.Kit

// The access-rule button of an app or group row: a globe while allowed, a lock while blocked,
// a question mark while the filter will ask; a lavender dot when a group's members differ.
// Screen readers hear the state as the button's description; the tip says what a click does.
ZoradurActionButton {
    id: root

    required property string name
    required property string symbolName
    required property color symbolColor
    required property bool mixed
    required property string tip
    required property string value

    iconOnly: true
    implicitWidth: 40
    Accessible.name: qsTr("Access rule for %1").arg(root.name)
    Accessible.description: root.value

    Item {
        implicitWidth: 24
        implicitHeight: 24
        HoverTip.text: root.tip
        Accessible.ignored: true

        SymbolImage {
            anchors.centerIn: parent
            symbol: root.symbolName
            pointSize: 11
            color: root.symbolColor
        }

        Rectangle {
            visible: root.mixed
            x: parent.width - width - 3
            y: 3
            width: 4
            height: 4
            radius: 2
            color: Theme.accent
        }
    }
}
