import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The window's footer: the filter and Protection button (which opens the filter's set-up when
// the window is asked to), why settings are not being saved when they are not, the network
// chip and the profile switcher. The filter's set-up opens in a popover above the button.
ZoradurFooter {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    horizontalPadding: 10

    // The window's set-up flag, both ways: the button opens it, and so does a request from
    // elsewhere through the window.
    FooterProtectionStatus {
        id: status
        onOpensSetupChanged: root.dashboard.setup = status.opensSetup

        // The compact set-up, above the button.
        Popup {
            visible: root.dashboard.setup
            y: -implicitHeight - 6
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: root.dashboard.setup = false
            background: ZoradurBackdrop {
                glow: true
            }

            SetupView {
                context: Services.approvals
                compact: true
                onDismissed: root.dashboard.setup = false
            }
        }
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

    ProfileSwitcher {
        arrowEdge: Qt.TopEdge
    }
}
