import QtQuick
import Zoradur
import Zoradur.Kit

// One section of the header row: its title in a capsule that fills with violet while the
// section is the highlighted one.
ZoradurActionButton {
    id: root

    required property string section
    required property bool active
    readonly property DashboardModel dashboard: Services.dashboard

    text: root.dashboard.sectionTitle(root.section)
    tint: root.active ? Theme.primaryText : Theme.noColor
    horizontalPadding: 0
    verticalPadding: 0
    cornerRadius: 99
    Accessible.name: root.text
    Accessible.selected: root.active

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        leftPadding: 10
        rightPadding: 10
        topPadding: 9
        bottomPadding: 9
        font: Theme.font(12, Font.DemiBold)
        color: root.labelColor
        Accessible.ignored: true

        Rectangle {
            z: -1
            anchors.fill: parent
            radius: height / 2
            color: root.active ? Theme.alpha(Theme.accent, 0.23) : Theme.clear
        }
    }

    onClicked: root.dashboard.select(root.dashboard.buttonTarget(root.section))
}
