import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The approvals window's title row: whether one app or several ask, and "Not now", which
// closes the window without answering (Escape too).
RowLayout {
    id: root

    required property ApprovalsViewModel approvals

    spacing: 8

    Text {
        Layout.alignment: Qt.AlignVCenter
        text: root.approvals.title
        textFormat: Text.PlainText
        color: Theme.primaryText
        font: Theme.font(15, Font.DemiBold)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    ZoradurActionButton {
        Layout.alignment: Qt.AlignVCenter
        //: Approval window: close without answering
        text: qsTr("Not now")
        tint: Theme.secondaryText
        verticalPadding: 5
        horizontalPadding: 6
        cornerRadius: 6
        iconBox: 24
        font: Theme.font(12)
        //: Approval window tooltip
        HoverTip.text: qsTr("Closes without answering. Everything waiting stays blocked and asks again the next time it connects.")
        onClicked: root.approvals.notNow()
    }

    Shortcut {
        sequences: ["Esc"]
        enabled: !root.approvals.confirmingAllowAll
        onActivated: root.approvals.notNow()
    }
}
