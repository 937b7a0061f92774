import QtQuick
import QtQuick.Window
import Zoradur
import Zoradur.Kit

// The main window, "dashboard": one of it, opened or raised by the window actions.
Window {
    id: window

    title: qsTr("Zoradur")
    width: 1200
    height: 800
    minimumWidth: 1020
    minimumHeight: 600
    color: Theme.windowGrey

    // "Settings…": the Settings section, in this window.
    Shortcut {
        sequences: ["Ctrl+,"]
        onActivated: {
            Services.navigation.selection = "Settings";
            Services.navigation.openDashboard();
        }
    }

    // "Export usage…": the usage history saved as CSV where the person chooses. The tray menu
    // offers it too, for when this window is closed.
    Shortcut {
        sequences: ["Ctrl+Shift+E"]
        onActivated: Services.exportUsage()
    }

    // Opaque always, in the chrome's grey, and the window moves when its background is
    // dragged.
    WindowChrome {
        anchors.fill: parent
        backgroundColor: Theme.windowGrey
    }

    DashboardView {
        anchors.fill: parent
    }
}
