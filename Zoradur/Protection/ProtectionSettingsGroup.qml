pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Protection group of the settings: threat blocking, the agent guard and tracker blocking
// with the tracker list, the lists in force with "Update now", the person's subscribed lists
// and the allowed sites. It reads, shows and writes the settings; the Protection monitor and
// store turn them into downloads and the filter's options.
SettingsGroup {
    id: root

    required property ProtectionViewServices services
    // The add-blocklist sheet is up.
    property bool addingList: false

    title: qsTr("What Protection blocks")
    help: qsTr("Protection blocks known malicious destinations by name or address, in every app. It doesn’t scan files and isn’t antivirus; a host missing from the lists isn’t proof it’s safe. Lists download to this computer from their publishers once a day.")

    ProtectionSettingsModel {
        id: settings
        services: root.services
    }

    SettingsAnchorModifier {
        anchor: "threats"

        SettingsRow {
            title: qsTr("Block threats")
            detail: settings.threatsDetail
            icon: "shield.lefthalf.filled"
            divider: true
            HoverTip.text: qsTr("Connections from any app to known malware, phishing and scam hosts are refused, and Zoradur names the app that tried. The local network, Zoradur’s own services and sites you allow are never blocked.")

            ZoradurActionButton {
                visible: settings.showsSetUpFilter
                text: qsTr("Set up filter…")
                font: Theme.font(11)
                onClicked: settings.setUpFilter()
            }

            ZoradurSwitch {
                showsLabel: false
                text: qsTr("Block threats")
                checked: settings.threatsOn
                onToggled: settings.setThreats(checked)
            }
        }
    }

    SettingsAnchorModifier {
        anchor: "agentguard"

        SwitchSettingsRow {
            title: qsTr("Agent guard")
            detail: qsTr("Stricter for AI agents and what they start: no paste sites, tunnels, raw IP addresses or large uploads to new hosts")
            icon: "point.3.connected.trianglepath.dotted"
            divider: true
            checked: settings.agentGuardOn
            HoverTip.text: qsTr("Coding agents such as Claude Code, Codex and Cursor, and every command they start, are always kept from known threats while Block threats is on. The agent guard adds stricter rules for them only: no paste sites, file shares, tunnels or request catchers, no addresses typed as raw IPs, and a connection that sends more than the limit to a host no agent used before is cut off.")
            onToggled: on => settings.setAgentGuard(on)
        }
    }

    SettingsRow {
        visible: settings.agentGuardOn
        title: qsTr("Large upload limit")
        detail: settings.uploadDetail
        icon: "arrow.up.doc"
        divider: true

        ZoradurActionButton {
            text: qsTr("Uploads…")
            font: Theme.font(11)
            onClicked: settings.openUploads()
        }
    }

    SettingsAnchorModifier {
        anchor: "trackers"

        SettingsRow {
            title: qsTr("Block trackers in apps")
            detail: settings.trackersDetail
            icon: "eye.slash"
            divider: true
            HoverTip.text: qsTr("Off by default. Tracker and ad hosts are refused in every app, not just the browser. If something stops working, allow the site in Blocked attempts or below. Your own allow rules win over a tracker list.")

            ZoradurPicker {
                visible: settings.trackersOn
                title: qsTr("Tracker list")
                label: false
                options: settings.trackerOptions
                selection: settings.trackerSelection
                onActivated: value => settings.chooseTrackerList(value)
            }

            ZoradurSwitch {
                showsLabel: false
                text: qsTr("Block trackers in apps")
                checked: settings.trackersOn
                onToggled: settings.setTrackers(checked)
            }
        }
    }

    SettingsRow {
        title: qsTr("Lists")
        detail: settings.listsDetail
        icon: "list.bullet.rectangle"
        divider: true
        HoverTip.text: settings.listsTip

        ZoradurActionButton {
            text: settings.updating ? qsTr("Updating…") : qsTr("Update now")
            font: Theme.font(11)
            enabled: settings.canUpdate
            onClicked: settings.updateNow()
        }
    }

    SettingsAnchorModifier {
        anchor: "blocklists"

        SettingsRow {
            title: qsTr("Blocklist subscriptions")
            detail: settings.subscriptionsDetail
            icon: "link"
            divider: true
            HoverTip.text: qsTr("Add a hosts file or domain list by its https:// address. Zoradur downloads it daily, like the lists above, and blocks what it lists in every app. Adblock rules other than ||domain^ are skipped. Your allow rules and allowed sites still win.")

            ZoradurActionButton {
                text: qsTr("Add…")
                font: Theme.font(11)
                enabled: settings.canAddList
                onClicked: root.addingList = true
            }
        }
    }

    Repeater {
        model: settings.subscriptions

        BlocklistSubscriptionRow {
            Layout.fillWidth: true
            onEnable: (id, on) => settings.setSubscriptionEnabled(id, on)
            onRemove: id => settings.removeSubscription(id)
        }
    }

    SettingsAnchorModifier {
        anchor: "allowedsites"

        SettingsRow {
            title: qsTr("Allowed sites")
            detail: settings.allowedSites.length === 0
                    ? qsTr("Sites no Protection list or rule applies to, with their subdomains")
                    : ""
            icon: "checkmark.seal"

            ZoradurTextField {
                implicitWidth: 160
                placeholderText: "example.com"
                text: settings.newSite
                Accessible.name: qsTr("Allowed sites")
                onTextEdited: settings.newSite = text
                onAccepted: settings.allowSite()
            }

            ZoradurActionButton {
                text: qsTr("Allow")
                font: Theme.font(11)
                enabled: settings.canAllowSite
                onClicked: settings.allowSite()
            }
        }
    }

    Repeater {
        model: settings.allowedSites

        RowLayout {
            id: site

            required property string modelData

            Layout.fillWidth: true
            Layout.leftMargin: 54
            Layout.rightMargin: 16
            Layout.topMargin: 5
            Layout.bottomMargin: 5
            spacing: 10

            Text {
                Layout.fillWidth: true
                text: site.modelData
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.monospacedFont(12)
                elide: Text.ElideRight
            }

            ZoradurActionButton {
                text: qsTr("Remove")
                font: Theme.font(11)
                Accessible.name: qsTr("Remove %1 from allowed sites").arg(site.modelData)
                onClicked: settings.removeAllowedSite(site.modelData)
            }
        }
    }

    // Made afresh each time, so the sheet starts empty.
    onAddingListChanged: {
        if (root.addingList)
            sheet.setSource(Qt.resolvedUrl("AddBlocklistSheet.qml"), {
                "objectName": "addBlocklistSheet",
                "services": root.services
            });
        else
            sheet.source = "";
    }

    Loader {
        id: sheet
    }

    Connections {
        target: sheet.item as AddBlocklistSheet

        function onDone() {
            root.addingList = false;
        }
    }
}
