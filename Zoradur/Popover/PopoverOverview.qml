import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The popover's Overview tab: the two rate cards, the strips and cards of what runs now, and
// the live app list.
ColumnLayout {
    id: root

    required property ContentViewModel content

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        PopoverRateCard {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            store: Services.trafficStore
            download: true
            accent: Theme.blue
        }

        PopoverRateCard {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            store: Services.trafficStore
            download: false
            accent: Theme.accent
        }
    }

    ServicesPanel { }

    SessionStrip { }

    AgentLogMenuLine {
        log: Services.agentLog
    }

    UploadsRow {
        store: Services.trafficStore
    }

    HouseholdCallNote { }

    ProtectionMenuLine {
        services: Services.protection
    }

    PortalStrip { }

    PortalAlternativeStrip { }

    LocalReachPortalStrip { }

    BudgetCard {
        store: Services.trafficStore
        filterActive: Services.filterActive
    }

    AppListView {
        Layout.fillWidth: true
        context: Services.appList
        compact: true
        onShowDestinations: app => root.content.showDestinations(app)
    }
}
