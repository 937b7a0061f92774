pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// "Something not working?": what the firewall blocked in the last 30 minutes with the reason,
// an hour's allowance for each app that can have one, a prompt for the person's agent and the
// way to every blocked connection.
ColumnLayout {
    id: root

    required property TrafficStore store
    required property FilterController filtering
    required property ProtectionViewServices services

    signal close

    width: 400
    spacing: 10

    RecentBlocksModel {
        id: blocks
        services: root.services
        store: root.store
        filtering: root.filtering
        onCloseRequested: root.close()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        spacing: 3

        Text {
            text: qsTr("Something not working?")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(13, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            Layout.fillWidth: true
            text: blocks.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(11)
        }
    }

    Flickable {
        id: list
        visible: !blocks.empty
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.preferredHeight: Math.min(rows.implicitHeight, 300)
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ZoradurScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Column {
            id: rows
            width: list.width
            spacing: 2

            Repeater {
                model: blocks

                RecentBlockRow {
                    width: rows.width
                    onAllow: index => blocks.allowForAnHour(index)
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 12
        spacing: 8

        ZoradurPopoverActionButton {
            text: blocks.copyTitle
            symbol: blocks.copied ? "checkmark" : "sparkles"
            tint: Theme.accent
            HoverTip.text: qsTr("Copies a prompt to paste into Claude, Codex or another agent connected to Zoradur. It finds what was blocked and explains it.")
            onClicked: blocks.copyAgentPrompt()
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurPopoverActionButton {
            text: qsTr("All blocked attempts")
            symbol: "list.bullet"
            tint: Theme.accent
            onClicked: blocks.openAllBlocked()
        }
    }
}
