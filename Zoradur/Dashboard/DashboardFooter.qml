import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The window's footer: the filter and Protection button (which opens the filter's set-up when
// the window is asked to), why settings are not being saved when they are not, the network
// chip and the profile switcher.
ZoradurFooter {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    horizontalPadding: 10

    // The window's set-up flag, both ways: the button opens it, and so does a request from
    // elsewhere through the window.
    FooterProtectionStatus {
        id: status
        onOpensSetupChanged: root.dashboard.setup = status.opensSetup
    }

    Binding {
        target: status
        property: "opensSetup"
        value: root.dashboard.setup
    }

    FooterSettingsNotice {
        Layout.fillWidth: true
    }

    ViewSlot {
        name: "NetworkChip"
    }

    ViewSlot {
        name: "ProfileSwitcher"
    }
}
