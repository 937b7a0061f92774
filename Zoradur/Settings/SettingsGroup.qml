import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// A titled card of settings rows, with an optional help symbol beside the title and a note
// under the card; `small` gives a smaller title and tighter spacing. The rows inside know they
// stand in a card. The card is one point shorter than its rows, so the last row's divider is
// cut off and a card never ends in a separator. A group none of whose rows shows is hidden.
ColumnLayout {
    id: root

    property string title: ""
    property string footer: ""
    property string help: ""
    property bool small: false
    default property alias content: rows.data

    visible: rows.implicitHeight > 0
    Layout.fillWidth: true
    spacing: root.small ? 6 : 8

    RowLayout {
        visible: root.title.length > 0 || root.help.length > 0
        Layout.leftMargin: 4
        spacing: 5

        Text {
            visible: root.title.length > 0
            text: root.title
            textFormat: Text.PlainText
            color: root.small ? Theme.secondaryText : Theme.primaryText
            font: Theme.font(root.small ? 10.5 : 13, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }

        SymbolImage {
            visible: root.help.length > 0
            symbol: "info.circle"
            pointSize: root.small ? 10 : 11
            color: Theme.secondaryText
            HoverTip.text: root.help
            Accessible.role: Accessible.StaticText
            Accessible.name: root.help
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(0, rows.implicitHeight - 1)
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: 11
            color: Theme.alpha(Theme.white, 0.035)
        }

        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0
            KitEnvironment.settingsInCard: true
        }

        Rectangle {
            anchors.fill: parent
            radius: 11
            color: Theme.clear
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.055)
        }
    }

    Text {
        visible: root.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: root.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(11)
    }
}
