import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One subscribed list in the Protection settings: its name and download state, a switch to
// use it and a way to remove it.
RowLayout {
    id: root

    required property string id
    required property string name
    required property string status
    required property bool failed
    required property string tip
    required property bool on

    signal enable(string id, bool on)
    signal remove(string id)

    Layout.leftMargin: 54
    Layout.rightMargin: 16
    Layout.topMargin: 5
    Layout.bottomMargin: 5
    spacing: 10

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        HoverTip.text: root.tip

        Text {
            Layout.fillWidth: true
            text: root.name
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(12, Font.Medium)
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Text {
            Layout.fillWidth: true
            text: root.status
            textFormat: Text.PlainText
            color: root.failed ? Theme.amber : Theme.secondaryText
            font: Theme.font(10.5)
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }

    ZoradurSwitch {
        showsLabel: false
        text: qsTr("Use %1").arg(root.name)
        checked: root.on
        onToggled: root.enable(root.id, checked)
    }

    ZoradurActionButton {
        text: qsTr("Remove")
        font: Theme.font(11)
        Accessible.name: qsTr("Remove the subscription to %1").arg(root.name)
        onClicked: root.remove(root.id)
    }
}
