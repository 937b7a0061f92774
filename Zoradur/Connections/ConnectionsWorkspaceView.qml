import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Connections section: a page switch over the socket table, the map of destinations, the
// connection log, the blocked attempts and the rules, with the socket filters that the table
// and the map share in the header.
Item {
    id: root
    objectName: "ConnectionsWorkspace"

    readonly property ConnectionsWorkspace workspace: ConnectionsWorkspace {
        store: Services.trafficStore
        filtering: Services.filter
        tools: Services.tools
        navigation: Services.navigation
        defaults: Services.userDefaults
    }

    Component.onCompleted: root.workspace.start()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 12
        spacing: 0

        RowLayout {
            spacing: 14
            Layout.fillWidth: true
            Layout.minimumHeight: 28
            Layout.bottomMargin: 14

            Text {
                text: qsTr("Connections")
                textFormat: Text.PlainText
                font: Theme.font(20, Font.Bold)
                color: Theme.primaryText
            }

            ZoradurSegmented {
                compact: true
                selection: root.workspace.pageSelection
                Accessible.name: qsTr("View")
                options: [
                    SegmentOption {
                        value: ConnectionsWorkspace.Table
                        title: qsTr("Table")
                    },
                    SegmentOption {
                        value: ConnectionsWorkspace.Map
                        title: qsTr("Map")
                    },
                    SegmentOption {
                        value: ConnectionsWorkspace.Log
                        //: Connections view: this session's allowed and blocked connections
                        title: qsTr("Log")
                    },
                    SegmentOption {
                        value: ConnectionsWorkspace.Blocked
                        //: Connections view: attempts Zoradur's rules stopped
                        title: qsTr("Blocked")
                    },
                    SegmentOption {
                        value: ConnectionsWorkspace.Rules
                        //: Connections view: every allow and block rule
                        title: qsTr("Rules")
                    }
                ]
                onActivated: value => root.workspace.pageSelection = value
            }

            Tag {
                visible: root.workspace.socketPage
                text: root.workspace.socketCount
                color: Theme.blue
                HoverTip.text: qsTr("Network connections in this list, open now or, with Last 24 hours, seen recently")
            }

            Item {
                Layout.fillWidth: true
            }

            ZoradurActionButton {
                visible: root.workspace.socketPage && root.workspace.country !== ""
                text: root.workspace.countryChip
                symbol: "xmark.circle.fill"
                verticalPadding: 5
                horizontalPadding: 6
                tint: Theme.accent
                cornerRadius: 6
                iconBox: 24
                HoverTip.text: qsTr("Show every country")
                onClicked: root.workspace.country = ""
            }

            ZoradurPillToggle {
                visible: root.workspace.socketPage
                text: qsTr("Last 24 hours")
                checked: root.workspace.historical
                HoverTip.text: qsTr("Include connections seen in the last 24 hours")
                onToggled: root.workspace.historical = checked
            }

            ZoradurSwitch {
                visible: root.workspace.socketPage
                text: qsTr("Live")
                checked: root.workspace.live
                HoverTip.text: qsTr("Sample sockets every 5 seconds")
                onToggled: root.workspace.live = checked
            }

            RecheckButton {
                visible: root.workspace.socketPage
                title: qsTr("Refresh connections")
                busyTitle: qsTr("Checking…")
                symbol: "arrow.clockwise"
                iconOnly: true
                busy: root.workspace.busy
                onTriggered: root.workspace.refresh()
            }
        }

        StackLayout {
            currentIndex: root.workspace.pageSelection
            Layout.fillWidth: true
            Layout.fillHeight: true

            SocketTablePage {
                workspace: root.workspace
            }

            ViewSlot {
                name: "ConnectionsMapPage"
                visible: true
            }

            // Made afresh each time the Log page shows, so its search and filter start over.
            Loader {
                active: root.workspace.pageSelection === ConnectionsWorkspace.Log
                sourceComponent: ConnectionLogView {
                    store: Services.trafficStore
                    filtering: Services.filter
                }
            }

            ViewSlot {
                name: "BlockedFlowsView"
                visible: true
            }

            RulesView {
                store: Services.trafficStore
                filtering: Services.filter
            }
        }

        Text {
            visible: root.workspace.socketPage && root.workspace.output !== ""
            text: root.workspace.output
            textFormat: Text.PlainText
            font: Theme.font(10)
            color: Theme.secondaryText
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
    }
}
