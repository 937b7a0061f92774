pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Rules page: every rule the firewall keeps, filtered by kind, verdict and words, with a
// notice when the rules are not in force and how apps without a rule are treated.
Item {
    id: root

    required property TrafficStore store
    required property FilterController filtering
    property string query: ""
    property bool adding: false

    // Each time the page comes on screen the rules' apps are named after the live app list.
    onVisibleChanged: if (visible) rules.refreshAppLookup()

    RulesListModel {
        id: rules
        store: root.store
        filtering: root.filtering
        query: root.query
    }

    Timer {
        interval: 30000
        repeat: true
        running: root.visible
        onTriggered: rules.refresh()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            ZoradurSearchField {
                placeholderText: qsTr("Find an app, destination or profile")
                text: root.query
                Layout.maximumWidth: 300
                Layout.fillWidth: true
                field.onTextEdited: root.query = text
            }

            ZoradurSegmented {
                compact: true
                selection: rules.show
                Accessible.name: qsTr("Kind of rule")
                options: [
                    SegmentOption {
                        value: RulesListModel.All
                        title: qsTr("All")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: RulesListModel.App
                        title: qsTr("Apps")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: RulesListModel.Destination
                        title: qsTr("Destinations")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: RulesListModel.Domain
                        title: qsTr("Domains")
                        tint: Theme.accent
                    }
                ]
                onActivated: value => rules.show = value
            }

            ZoradurSegmented {
                compact: true
                selection: rules.verdict
                Accessible.name: qsTr("Verdict")
                options: [
                    SegmentOption {
                        value: RulesListModel.Any
                        //: Rules filter: allowing or blocking
                        title: qsTr("Any")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: RulesListModel.Allow
                        title: qsTr("Allow")
                        tint: Theme.green
                    },
                    SegmentOption {
                        value: RulesListModel.Block
                        title: qsTr("Block")
                        tint: Theme.red
                    }
                ]
                onActivated: value => rules.verdict = value
            }

            Item {
                Layout.fillWidth: true
            }

            ZoradurProminentButton {
                text: qsTr("Add rule")
                HoverTip.text: qsTr("Allow or block one app’s connections to a domain or address")
                onClicked: root.adding = true
            }
        }

        CalloutBox {
            visible: rules.notice !== RulesListModel.None
            tint: Theme.amber
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                CompactStatusIcon {
                    symbol: rules.notice === RulesListModel.Unrestricted ? "globe" : "shield.slash"
                    color: Theme.amber
                }
                Text {
                    text: rules.noticeText
                    textFormat: Text.PlainText
                    font: Theme.font(11.5, Font.Medium)
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZoradurPillButton {
                    visible: rules.notice === RulesListModel.FilterOff
                    text: qsTr("Open Settings")
                    tint: Theme.amber
                    onClicked: Services.navigation.openSettings("filteronoff")
                }
            }
        }

        NewAppsReviewStrip {
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: !rules.hasRows
            spacing: 6
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                Layout.fillHeight: true
            }
            SystemGlyph {
                name: "list.bullet.rectangle"
                size: 28
                color: Theme.secondaryText
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: rules.emptyTitle
                textFormat: Text.PlainText
                font: Theme.font(15, Font.DemiBold)
                color: Theme.primaryText
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: rules.emptyDescription
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: Theme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item {
                Layout.fillHeight: true
            }
        }

        RulesTable {
            visible: rules.hasRows
            rules: rules
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            visible: rules.footerProfile !== ""
            spacing: 4
            Layout.fillWidth: true

            Text {
                text: rules.footerProfile
                textFormat: Text.PlainText
                font: Theme.font(10)
                color: Theme.secondaryText
            }
            Text {
                text: rules.footerMode
                textFormat: Text.PlainText
                font: Theme.font(10, Font.DemiBold)
                // Allow, alert, ask, block.
                color: rules.footerModeValue === 0 ? Theme.green
                       : rules.footerModeValue === 1 ? Theme.blue
                       : rules.footerModeValue === 2 ? Theme.amber : Theme.red
            }
            Text {
                text: "·"
                textFormat: Text.PlainText
                font: Theme.font(10)
                color: Theme.secondaryText
            }
            ZoradurActionButton {
                text: qsTr("Change in Settings")
                tint: Theme.accent
                topPadding: 0
                bottomPadding: 0
                leftPadding: 0
                rightPadding: 0
                font: Theme.font(10)
                onClicked: Services.navigation.openSettings("newapps")
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    DestinationRuleSheet {
        store: root.store
        shown: root.adding
        onClosed: root.adding = false
    }
}
