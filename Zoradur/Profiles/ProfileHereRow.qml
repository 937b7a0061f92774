import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Whether the profile in use applies on this network, and how long a hand-picked profile
// stays. Absent while there is neither a known network nor anything to say.
ColumnLayout {
    id: root

    required property ProfileSwitcherModel switcher

    visible: root.switcher.showsHere
    spacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        spacing: 4

        ZoradurSwitch {
            visible: root.switcher.showsHereSwitch
            Layout.fillWidth: true
            text: root.switcher.hereLabel
            font: Theme.font(12)
            checked: root.switcher.remembered
            onToggled: {
                root.switcher.remember(checked);
                checked = Qt.binding(() => root.switcher.remembered);
            }
        }

        Text {
            visible: text.length > 0
            Layout.fillWidth: true
            text: root.switcher.hereNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(10.5)
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }
}
