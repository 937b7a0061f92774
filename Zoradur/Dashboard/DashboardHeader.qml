pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The header row: the mascot, one button per section, then the update offer, the keep-awake
// button, sharing, the command search and Settings; behind it the violet corner wash.
Item {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard
    readonly property WorkspaceNavigation navigation: Services.navigation

    implicitHeight: row.implicitHeight + 30 + 18

    // An ellipse of deep violet fading out from the top leading corner, at most 540 wide and
    // as tall as the header: a circle stretched to the ellipse.
    CornerGlow {
        id: glow
        readonly property real across: Math.min(root.width, 540)
        width: across
        height: across
        endRadius: across
        peakOpacity: 0.56
        transform: Scale {
            yScale: root.height / Math.max(1, glow.across)
        }
    }

    RowLayout {
        id: row

        x: 22
        y: 30
        width: root.width - 44
        spacing: 6

        DashboardPlibBadge {}

        Repeater {
            model: root.navigation.sections

            SectionButton {
                required property string modelData
                section: modelData
                active: modelData === root.dashboard.highlightedSection
            }
        }

        Item {
            Layout.fillWidth: true
        }

        UpdateBadge {
            Layout.rightMargin: 6
            updates: Services.updates
        }

        ViewSlot {
            name: "AwakeButton"
        }

        ZoradurActionButton {
            objectName: "share-button"
            iconOnly: true
            filled: true
            verticalPadding: 5
            horizontalPadding: 6
            HoverTip.text: qsTr("Share your Duduvo Dire")
            Accessible.name: qsTr("Share your Duduvo Dire")
            onClicked: root.dashboard.shareWeek()

            ToolIcon {
                name: "square.and.arrow.up"
            }
        }

        ViewSlot {
            name: "CommandSearchButton"
        }

        ZoradurActionButton {
            iconOnly: true
            filled: true
            verticalPadding: 5
            horizontalPadding: 6
            HoverTip.text: qsTr("Settings · Ctrl+,")
            Accessible.name: qsTr("Settings")
            onClicked: root.navigation.selection = "Settings"

            ToolIcon {
                name: "slider.horizontal.3"
            }
        }
    }
}
