import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The "Firewall" section of an app's bandwidth panel. Collapsed, its header sums up what is
// set for the app; expanded, it asks before new destinations, sets a rule for everything
// from the app's developer and limits the app to chosen networks.
ColumnLayout {
    id: root

    required property AppListContext context
    required property string name
    required property list<string> ids
    required property string bundlePath
    property list<string> networkKeys: []

    spacing: 8

    AppFirewallModel {
        id: firewall
        context: root.context
        name: root.name
        ids: root.ids
        bundlePath: root.bundlePath
        networkKeys: root.networkKeys
    }

    ZoradurActionButton {
        Layout.fillWidth: true
        horizontalPadding: 0
        verticalPadding: 2
        tint: Theme.secondaryText
        Accessible.name: qsTr("Firewall")
        Accessible.description: firewall.open ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: firewall.open = !firewall.open

        contentItem: RowLayout {
            spacing: 6

            SymbolImage {
                Layout.preferredWidth: 10
                symbol: firewall.open ? "chevron.down" : "chevron.forward"
                pointSize: 8
                color: Theme.secondaryText
            }

            Text {
                text: qsTr("Firewall").toUpperCase()
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                visible: !firewall.open && firewall.summary.length > 0
                Layout.maximumWidth: root.width * 0.7
                text: firewall.summary
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.secondaryText
                font: Theme.font(10)
            }
        }
    }

    Text {
        visible: firewall.open && firewall.unrestricted
        Layout.fillWidth: true
        text: qsTr("Unrestricted allows every app. Switch to Essentials or Work to use these.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    ColumnLayout {
        visible: firewall.open && !firewall.unrestricted
        Layout.fillWidth: true
        spacing: 4

        SymbolSwitch {
            Layout.fillWidth: true
            text: qsTr("Ask for new destinations")
            glyph: "questionmark.circle.fill"
            glyphColor: Theme.amber
            checked: firewall.asksForDestinations
            onToggled: firewall.asksForDestinations = checked
        }

        Text {
            Layout.fillWidth: true
            text: firewall.askExplanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(10)
        }
    }

    ColumnLayout {
        visible: firewall.open && !firewall.unrestricted && firewall.developerRuleAvailable
        Layout.fillWidth: true
        spacing: 5

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            SymbolImage {
                symbol: "building.2"
                pointSize: 11
                color: Theme.secondaryText
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Everything from this developer")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(11, Font.Medium)
            }

            ZoradurSegmented {
                compact: true
                selection: firewall.developerChoice
                Accessible.name: qsTr("Rule for everything from this developer")
                onActivated: value => firewall.developerChoice = value
                options: [
                    SegmentOption {
                        value: AppFirewallModel.None
                        //: Developer rule: none
                        title: qsTr("No rule")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: AppFirewallModel.Allow
                        title: qsTr("Allow")
                        tint: Theme.green
                    },
                    SegmentOption {
                        value: AppFirewallModel.Block
                        title: qsTr("Block")
                        tint: Theme.red
                    }
                ]
            }
        }

        Text {
            Layout.fillWidth: true
            text: firewall.developerExplanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(10)
        }
    }

    Text {
        visible: firewall.open && !firewall.unrestricted && firewall.developerNote.length > 0
        Layout.fillWidth: true
        text: firewall.developerNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(10.5)
    }

    RuleNetworksRow {
        visible: firewall.open
        Layout.fillWidth: true
        context: root.context
        name: root.name
        ids: firewall.networkIds
    }
}
