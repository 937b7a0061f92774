import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The invitation to optional product analytics, shown once something worth measuring has
// happened and until it is answered.
CalloutBox {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        CompactStatusIcon {
            symbol: "chart.bar.xaxis"
            color: Theme.accent
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Help improve Zoradur with optional product analytics.")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.primaryText
            font: Theme.font(11.5, Font.Medium)
        }

        ZoradurActionButton {
            text: qsTr("No thanks")
            font: Theme.font(11)
            onClicked: root.dashboard.declineInvitation()
        }

        ZoradurPillButton {
            text: qsTr("Review sharing")
            tint: Theme.accent
            onClicked: root.dashboard.reviewSharing()
        }
    }
}
