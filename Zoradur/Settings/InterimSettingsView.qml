pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The dashboard's Settings (and Profiles) section until the settings workspace exists: the
// settings built so far on one scrolling page, in the order of the pages they belong to, each
// part under its page's header. Places wait for the views of the parts not built yet. A request
// to open Settings at a row scrolls to it and lights it up.
AnchorScrollView {
    id: root

    component PageHeader: ColumnLayout {
        id: header

        required property string page
        required property string title
        required property string description

        objectName: header.page
        Layout.fillWidth: true
        spacing: 5

        Text {
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(20, Font.Bold)
            Accessible.role: Accessible.Heading
            Accessible.name: header.title
        }

        Text {
            Layout.fillWidth: true
            text: header.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }

    // The filter's full set-up, opened from the profile rows.
    property bool settingUpFilter: false

    Sheet {
        shown: root.settingUpFilter
        padding: 0
        onCancelled: root.settingUpFilter = false

        SetupView {
            context: Services.approvals
            onDismissed: root.settingUpFilter = false
        }
    }

    SettingsAnchorRequests {
        id: requests
        navigation: Services.navigation
        onScrollRequested: (anchor, page) => root.scrollTo(anchor, page ? 0 : 0.2, 250)
    }

    Component.onCompleted: requests.appear()
    Component.onDestruction: requests.disappear()

    Item {
        objectName: "settings.top"
        Layout.fillWidth: true
        implicitHeight: 0
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: 820 + 20 + 24
        Layout.leftMargin: 20
        Layout.rightMargin: 24
        Layout.topMargin: 4
        Layout.bottomMargin: 24
        spacing: 24

        PageHeader {
            page: "general"
            title: qsTr("General")
            description: qsTr("Login, updates, the app icon and the Dock.")
        }

        // The command-line tool's row shows only where the app has its own copy of the tool.
        SettingsGroup {
            title: qsTr("Startup and updates")

            SettingsAnchorModifier {
                anchor: "cli"

                CommandLineToolRow {
                    Layout.fillWidth: true
                }
            }
        }

        SettingsGroup {
            title: qsTr("App")

            SettingsAnchorModifier {
                anchor: "appicon"

                AppIconPicker {
                    setting: Services.appIcon
                }
            }
        }

        // Parts whose views are not built yet take no room, and a header shows only over a
        // part that is.
        PageHeader {
            visible: filterPart.implicitHeight > 0
            page: "filter"
            title: qsTr("Filter & rules")
            description: qsTr("What the network filter does: profiles, new apps, metered networks and the VPN kill switch.")
        }

        // The Filter & rules part, its rows plain, without symbol tiles: what belongs to one
        // profile, then what applies to every profile.
        ColumnLayout {
            id: filterPart
            visible: implicitHeight > 0
            Layout.fillWidth: true
            spacing: 24
            KitEnvironment.settingsPlainRows: true

            SettingsAnchorModifier {
                anchor: "filtergroup"

                SettingsAnchorModifier {
                    anchor: "filteronoff"

                    FilterSwitchCard {
                        context: Services.approvals
                    }
                }
            }

            SettingsAnchorModifier {
                anchor: "profiles"

                ProfileSettingsSection {
                    context: Services.approvals
                    onSetUpFilter: root.settingUpFilter = true
                }
            }

            ColumnLayout {
                visible: everyProfile.implicitHeight > 0
                Layout.topMargin: 8
                Layout.leftMargin: 4
                spacing: 3

                Text {
                    text: qsTr("Every profile")
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(16, Font.Bold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Text {
                    text: qsTr("These apply whichever profile is in use.")
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.font(12)
                }
            }

            ColumnLayout {
                id: everyProfile
                visible: implicitHeight > 0
                Layout.fillWidth: true
                spacing: 24

                SettingsAnchorModifier {
                    anchor: "schedules"

                    ViewSlot {
                        name: "ProfileSwitchingSettings"
                    }
                }

                SettingsGroup {
                    title: qsTr("Share and back up")
                    help: qsTr("A profile file holds one profile’s rules, to send to someone. The rules file is readable JSON with every saved rule, your profiles and schedules. Timed rules, history and the Wi-Fi networks you use stay out of both.")

                    SettingsAnchorModifier {
                        anchor: "profilefiles"

                        ProfileSharingSettings {
                            context: Services.approvals
                        }
                    }

                    ViewSlot {
                        name: "RuleBackupSettings"
                    }
                }
            }
        }

        PageHeader {
            visible: protectionGroup.implicitHeight > 0
            page: "protection"
            title: qsTr("Protection")
            description: qsTr("Known threats and trackers blocked in every app, and stricter rules for AI agents.")
        }

        ProtectionSettingsGroup {
            id: protectionGroup
            Layout.fillWidth: true
            services: Services.protection
        }

        PageHeader {
            page: "calls"
            title: qsTr("Calls, games & streaming")
            description: qsTr("Keeps calls, streams and games smooth, and the computer awake while work runs.")
        }

        SettingsAnchorModifier {
            anchor: "connectagents"

            SettingsGroup {
                title: qsTr("Connect your agents")

                AgentConnectSettingsRows {
                    store: Services.agentConnect
                }
            }
        }

        PageHeader {
            page: "privacy"
            title: qsTr("Privacy")
            description: qsTr("History stays on this computer. Product analytics are optional.")
        }

        SettingsGroup {
            title: qsTr("History")
            help: qsTr("History stays on this computer. Product analytics are optional. Network checks and updates contact their own services.")

            SettingsAnchorModifier {
                anchor: "forget"

                ForgetSiteSettings {
                    forgetting: Services.historyForgetting
                }
            }
        }

        DestinationHistorySettingsGroup {
            visible: Services.destinationHistory !== null
            store: Services.trafficStore
            history: Services.destinationHistory
        }
    }
}
