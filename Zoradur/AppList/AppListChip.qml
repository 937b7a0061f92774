import QtQuick
import Zoradur
import Zoradur.Kit

// A filter chip of the app list: the filter's name and how many groups it has, on a capsule
// that is lavender while the filter is chosen.
ZoradurActionButton {
    id: root

    required property AppListViewModel list
    required property string filter
    required property int count
    readonly property bool selected: root.list.filter === root.filter

    horizontalPadding: 0
    verticalPadding: 0
    cornerRadius: 99
    tint: Theme.primaryText
    Accessible.name: root.list.chipTitle(root.filter)
    Accessible.selected: root.selected
    onClicked: root.list.selectFilter(root.filter)

    Rectangle {
        implicitWidth: label.implicitWidth + 16
        implicitHeight: label.implicitHeight + 8
        radius: height / 2
        color: root.selected ? Theme.alpha(Theme.accent, 0.22) : Theme.alpha(Theme.white, 0.055)

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 4

            Text {
                text: root.list.chipTitle(root.filter)
                textFormat: Text.PlainText
                color: root.selected ? Theme.primaryText : Theme.secondaryText
                font: Theme.font(10.5, Font.DemiBold)
            }

            Text {
                text: root.count.toLocaleString(Qt.locale(), 'f', 0)
                textFormat: Text.PlainText
                color: root.selected ? Theme.accent : Theme.alpha(Theme.secondaryText, 0.7)
                font: Theme.font(10.5, Font.DemiBold)
            }
        }
    }
}
