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

    // Its parts are placed from the top, centred on each other by their natural heights: a row
    // whose texts first wrapped at a narrow width may keep that layout's height for a while,
    // and centring on it would push the control out of the row.
    RowLayout {
        id: line

        readonly property real height_: Math.max(texts.implicitHeight, controls.implicitHeight,
                                                 root.showsIcon ? 26 : 0)

        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 11
        Layout.bottomMargin: 11
        Layout.minimumHeight: 46 - 2 * 11
        spacing: 12

        IconTile {
            visible: root.showsIcon
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: (line.height_ - 26) / 2
            symbol: root.icon
            tint: Theme.accent
            size: 26
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: (line.height_ - texts.implicitHeight) / 2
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
            Layout.alignment: Qt.AlignRight | Qt.AlignTop
            Layout.topMargin: (line.height_ - controls.implicitHeight) / 2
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
