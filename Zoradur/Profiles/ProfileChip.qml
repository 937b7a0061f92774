import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// One profile in the strip of Settings: its name, a green dot while in use; picking it shows
// its settings and changes nothing else.
Button {
    id: chip

    required property string id
    required property string title
    required property bool shown
    required property bool inUse

    signal picked(string id)

    hoverEnabled: true
    leftPadding: 13
    rightPadding: 13
    topPadding: 6
    bottomPadding: 6
    HoverTip.text: chip.inUse ? qsTr("In use") : ""
    Accessible.name: chip.title
    Accessible.description: chip.inUse ? qsTr("In use") : ""
    Accessible.selected: chip.shown
    onClicked: chip.picked(chip.id)

    background: Rectangle {
        radius: height / 2
        color: chip.shown ? Theme.alpha(Theme.white, 0.11) : Theme.clear
    }

    contentItem: Row {
        spacing: 6

        Rectangle {
            visible: chip.inUse
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: Theme.green
            Accessible.ignored: true
        }

        Text {
            text: chip.title
            textFormat: Text.PlainText
            color: chip.shown ? Theme.primaryText : Theme.secondaryText
            font: Theme.font(12.5, chip.shown ? Font.DemiBold : Font.Medium)
        }
    }
}
