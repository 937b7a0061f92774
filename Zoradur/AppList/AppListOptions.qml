pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app list's options: the four filters with a check mark on the one chosen, the grouping
// switch, and "Allow all" and "Block all" in the profile in force.
ColumnLayout {
    id: root

    required property AppListViewModel list

    readonly property string bulkTip: qsTr("Unrestricted allows everything; switch to Essentials or Work to set rules")

    width: 210
    spacing: 1

    Item {
        implicitHeight: 5
    }

    Repeater {
        model: root.list.filters()

        delegate: ZoradurActionButton {
            id: row

            required property string modelData
            required property int index
            readonly property bool selected: root.list.filter === row.modelData

            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            horizontalPadding: 9
            verticalPadding: 5
            cornerRadius: row.index === 0 ? 14 : 6
            tint: Theme.primaryText
            Accessible.name: root.list.filterTitle(row.modelData)
            Accessible.selected: row.selected
            onClicked: root.list.chooseFilter(row.modelData)

            background: Rectangle {
                radius: row.cornerRadius
                color: row.selected ? Theme.alpha(Theme.white, 0.06)
                                    : Theme.alpha(Theme.white, row.hovered ? 0.05 : 0)
            }

            contentItem: RowLayout {
                spacing: 10

                Text {
                    text: root.list.filterTitle(row.modelData)
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(12)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 14
                }

                SymbolImage {
                    symbol: "checkmark"
                    pointSize: 10
                    color: Theme.accent
                    opacity: row.selected ? 1 : 0
                }
            }
        }
    }

    AppListDivider {}

    ZoradurSwitch {
        Layout.fillWidth: true
        Layout.leftMargin: 15
        Layout.rightMargin: 15
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        text: qsTr("Group by owning app")
        checked: root.list.groupHelpers
        onToggled: root.list.groupHelpers = checked
        HoverTip.text: qsTr("Helpers, services and command-line tools under the app they belong to")
    }

    AppListDivider {}

    AppListBulkButton {
        Layout.fillWidth: true
        text: root.list.allowAllTitle
        glyph: "globe"
        glyphColor: Theme.green
        enabled: !root.list.unrestricted
        HoverTip.text: root.list.unrestricted ? root.bulkTip : ""
        onClicked: root.list.allowAll()
    }

    AppListBulkButton {
        Layout.fillWidth: true
        text: root.list.blockAllTitle
        glyph: "lock"
        glyphColor: Theme.red
        enabled: !root.list.unrestricted
        HoverTip.text: root.list.unrestricted ? root.bulkTip : ""
        onClicked: root.list.requestBlockAll()
    }

    Item {
        implicitHeight: 5
    }
}
