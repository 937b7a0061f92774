import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app list's column titles; each but the last minute's sorts the list.
RowLayout {
    id: root

    required property AppListViewModel list

    spacing: 7

    Item {
        implicitWidth: 4
    }

    AppListSortButton {
        list: root.list
        column: "App"
        Layout.fillWidth: true
        alignment: Qt.AlignLeft
    }

    AppListSortButton {
        visible: !root.list.compact
        list: root.list
        column: "Down"
        Layout.preferredWidth: 80
    }

    AppListSortButton {
        visible: !root.list.compact
        list: root.list
        column: "Up"
        Layout.preferredWidth: 80
    }

    AppListSortButton {
        visible: !root.list.compact
        list: root.list
        column: "Received"
        Layout.preferredWidth: 80
    }

    AppListSortButton {
        visible: !root.list.compact
        list: root.list
        column: "Sent"
        Layout.preferredWidth: 80
    }

    Text {
        Layout.preferredWidth: 54
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Last min").toUpperCase()
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
        HoverTip.text: qsTr("Each app’s traffic over the last minute: upload above the line, download below")
    }

    AppListSortButton {
        list: root.list
        column: "Session"
        Layout.preferredWidth: 60
        tip: qsTr("Each app’s data on this network since the computer joined it")
    }

    AppListSortButton {
        list: root.list
        column: "Rule"
        Layout.preferredWidth: 40
    }

    Item {
        implicitWidth: 4
    }
}
