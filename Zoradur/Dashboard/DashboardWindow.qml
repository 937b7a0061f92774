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
    minimumWidth: 900
    minimumHeight: 600
    color: Theme.ink

    // "Settings…": the Settings section, in this window.
    Shortcut {
        sequences: ["Ctrl+,"]
        onActivated: {
            Services.navigation.selection = "Settings";
            Services.navigation.openDashboard();
        }
    }

    // Solid ink behind the content, and the window moves when its background is dragged.
    WindowChrome {
        anchors.fill: parent
        backgroundColor: Theme.ink
    }

    DashboardView {
        anchors.fill: parent
        navigation: Services.navigation
    }
}
