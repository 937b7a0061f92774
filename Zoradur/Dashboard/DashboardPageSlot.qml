import QtQuick
import Zoradur
import Zoradur.Kit

// The page of the selected section: Settings (also for Profiles), the Connections, Devices and
// Tools workspaces at full height, or the scrolling page area of every other section. The
// scrolling area stays while the selection moves among its pages.
Loader {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    sourceComponent: {
        switch (root.dashboard.page) {
        case DashboardPages.Settings:
            return settings;
        case DashboardPages.Connections:
            return connections;
        case DashboardPages.Devices:
            return devices;
        case DashboardPages.Tools:
            return tools;
        default:
            return scrolling;
        }
    }

    Component {
        id: settings
        InterimSettingsView {}
    }

    Component {
        id: connections
        ConnectionsWorkspaceView {}
    }

    Component {
        id: devices
        ViewSlot {
            name: "DevicesWorkspace"
            visible: true
        }
    }

    Component {
        id: tools
        ViewSlot {
            name: "NetworkToolsView"
            visible: true
        }
    }

    Component {
        id: scrolling
        DashboardScrollArea {}
    }
}
