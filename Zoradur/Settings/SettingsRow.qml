import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One line of a settings card: an optional symbol tile (hidden where rows are plain), the
// title with an optional wrapping detail, and the caller's control at the trailing side; at
// least 46 high, with an optional separator that starts under the title.
ColumnLayout {
    id: root

    required property string title
    property string detail: ""
    property string icon: ""
    property bool divider: false
    default property alias control: controls.data
    readonly property bool plain: KitEnvironment.settingsPlainRows
    readonly property bool showsIcon: root.icon.length > 0 && !root.plain

    Layout.fillWidth: true
    spacing: 0
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 11
        Layout.bottomMargin: 11
        Layout.minimumHeight: 46 - 2 * 11
        spacing: 12

        IconTile {
            visible: root.showsIcon
            symbol: root.icon
            tint: Theme.accent
            size: 26
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(12.5, Font.Medium)
            }

            Text {
                visible: root.detail.length > 0
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }

        Item {
            Layout.minimumWidth: 16
        }

        RowLayout {
            id: controls
            spacing: 8
        }
    }

    Rectangle {
        visible: root.divider
        Layout.fillWidth: true
        Layout.leftMargin: root.showsIcon ? 54 : 16
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.05)
    }
}
