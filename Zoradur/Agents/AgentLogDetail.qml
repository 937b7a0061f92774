pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The shown agent run: when it ran and what it moved, its destinations (all, or those to
// review) in the host table, a Markdown copy and the log's clear menu.
ColumnLayout {
    id: root

    required property AgentNetworkLogPanelModel panel
    readonly property string dataInfo: qsTr(
        "Names come from Zoradur’s network filter when it’s on, local lookups of well-known "
        + "hosts, or reverse DNS (marked). Traffic that goes through system services, such as "
        + "DNS or Docker’s VM, isn’t counted here.")

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 10

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: root.panel.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(14, Font.DemiBold)
                elide: Text.ElideRight
            }

            ArrowText {
                Layout.fillWidth: true
                figure: root.panel.spanLine
                muted: true
                color: Theme.secondaryText
                font: Theme.font(11)
            }

            Text {
                Layout.fillWidth: true
                visible: root.panel.cwd !== ""
                text: root.panel.cwd
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5)
                maximumLineCount: 1
                elide: Text.ElideMiddle
                HoverTip.text: root.panel.cwd
            }
        }

        ZoradurSegmented {
            Layout.alignment: Qt.AlignTop
            selection: root.panel.onlyReview
            compact: true
            options: [
                SegmentOption {
                    value: false
                    title: qsTr("All hosts")
                    tint: Theme.accent
                },
                SegmentOption {
                    value: true
                    title: qsTr("To review")
                    tint: Theme.accent
                }
            ]
            onActivated: value => root.panel.onlyReview = value
        }

        ZoradurActionButton {
            Layout.alignment: Qt.AlignTop
            symbol: root.panel.copied ? "checkmark" : "doc.on.doc"
            text: root.panel.copied ? qsTr("Copied") : qsTr("Copy as Markdown")
            tint: Theme.accent
            font: Theme.font(11, Font.Medium)
            HoverTip.text: qsTr("A Markdown table of this session’s hosts, for an issue, a "
                                + "review or a chat")
            onClicked: root.panel.copyMarkdown()
        }

        HistoryClearMenu {
            Layout.alignment: Qt.AlignTop
            forgetting: Services.historyForgetting
            subject: qsTr("agent network log entries")
            kinds: ["agentLog"]
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: root.panel.onlyReview && root.panel.hasGroups
        wrapMode: Text.WordWrap
        text: qsTr("Check whether the destination and time match a task you started. If an "
                   + "upload is unexpected and still running, stop the agent and inspect its "
                   + "recent commands.")
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    AgentHostTable {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: root.panel.hasGroups
        hosts: root.panel.hosts
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 150
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        visible: !root.panel.hasGroups
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            symbol: root.panel.emptySymbol
            pointSize: 22
            color: Theme.secondaryText
            Accessible.ignored: true
        }

        // Fills the width, so that the column is as wide as the detail.
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.panel.emptyText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(12, Font.Medium)
        }

        ZoradurActionButton {
            Layout.alignment: Qt.AlignHCenter
            visible: root.panel.showsAllHostsButton
            symbol: "arrow.right"
            text: qsTr("All hosts")
            tint: Theme.accent
            font: Theme.font(11, Font.Medium)
            onClicked: root.panel.onlyReview = false
        }
    }

    // The footer: traffic no destination accounts for, and where names come from.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8

        ArrowText {
            Layout.fillWidth: true
            visible: root.panel.unmatchedNote !== ""
            figure: root.panel.unmatchedNote
            muted: true
            wrapMode: Text.WordWrap
            color: Theme.secondaryText
            font: Theme.font(10.5)
        }

        Item {
            Layout.fillWidth: true
            visible: !root.panel.hasGroups && root.panel.unmatchedNote === ""
        }

        ZoradurActionButton {
            id: info
            visible: !root.panel.hasGroups
            iconOnly: true
            verticalPadding: 5
            horizontalPadding: 6
            cornerRadius: 6
            iconBox: 24
            symbol: "info.circle"
            HoverTip.text: qsTr("What is this?")
            Accessible.name: qsTr("What is this?")
            onClicked: root.panel.showingDataInfo = !root.panel.showingDataInfo

            MenuPopover {
                visible: root.panel.showingDataInfo
                onClosed: root.panel.showingDataInfo = false

                Text {
                    width: 300
                    padding: 16
                    wrapMode: Text.WordWrap
                    text: root.dataInfo
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.font(10.5)
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 16
        visible: root.panel.hasGroups
        wrapMode: Text.WordWrap
        text: root.dataInfo
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(10.5)
    }

    // Takes what room is left, so that the detail stays at the top of a taller panel.
    Item {
        Layout.fillHeight: true
    }
}
