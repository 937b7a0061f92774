import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The approvals window's content: the connections the filter holds for a decision. Empty
// until the approval center delivers them. It draws no background: the window's glass shows.
Item {
    id: root

    implicitWidth: 420
    implicitHeight: 300

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Text {
            text: qsTr("Approve connections")
            color: Theme.primaryText
            font: Theme.font(15, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
