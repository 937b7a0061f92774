import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The menu-bar popover: the verdict, the tab bar and the kill switch's banner on top, the
// selected tab's page in the middle, the filter's status and three buttons in the footer.
Item {
    id: root

    // The menu-bar popover; off, the same view is a resizable panel.
    property bool compact: true

    implicitWidth: root.compact ? 360 : 380
    implicitHeight: root.compact ? 600 : 640

    ContentViewModel {
        id: content
        store: Services.trafficStore
        filtering: Services.filter
        navigation: Services.navigation
        defaults: Services.userDefaults
        diagnostics: Services.diagnostics
        tools: Services.tools
        compact: root.compact
        shown: root.Window.window !== null && root.Window.window.visible
    }

    PopoverHeaderModel {
        id: header
        store: Services.trafficStore
        navigation: Services.navigation
        killSwitch: Services.killSwitch
        diagnostics: Services.diagnostics
    }

    ZoradurBackdrop {
        anchors.fill: parent
        glow: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 8

            PopoverHeader {
                Layout.fillWidth: true
                Layout.bottomMargin: 3
                header: header
                content: content
                compact: root.compact
            }

            ZoradurSegmented {
                Layout.fillWidth: true
                selection: content.tab
                // The options are SegmentOptions; Qt 6.4's linter cannot type a C++ list of
                // objects.
                // qmllint disable
                options: content.tabOptions
                // qmllint enable
                fill: true
                onActivated: value => content.tab = value
            }

            KillSwitchBanner {
                killSwitch: Services.killSwitch
                compact: true
            }
        }

        PopoverTabContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            content: content
        }

        PopoverFooter {
            Layout.fillWidth: true
            popover: content
        }
    }

    // The tabs by their place in the tab bar, and Settings, while the popover has the keyboard.
    Shortcut {
        sequences: ["Ctrl+1"]
        onActivated: content.selectShortcut(1)
    }

    Shortcut {
        sequences: ["Ctrl+2"]
        onActivated: content.selectShortcut(2)
    }

    Shortcut {
        sequences: ["Ctrl+3"]
        onActivated: content.selectShortcut(3)
    }

    Shortcut {
        sequences: ["Ctrl+4"]
        onActivated: content.selectShortcut(4)
    }

    Shortcut {
        sequences: ["Ctrl+5"]
        onActivated: content.selectShortcut(5)
    }

    Shortcut {
        sequences: ["Ctrl+,"]
        onActivated: content.openSettings()
    }

    PopoverErrorAlert {
        content: content
    }
}
