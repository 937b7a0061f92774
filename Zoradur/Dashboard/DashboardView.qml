pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Zoradur
import Zoradur.Kit

// The main window's content, one column: the header row of sections, the kill-switch bar while
// it holds traffic, the analytics invitation, the Tools strip on the Tools pages, the page of
// the selected section and the footer; the sheets and the alert above it all. Dropped
// shared-profile files are opened for import.
Item {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard
    readonly property WorkspaceNavigation navigation: Services.navigation
    readonly property bool onScreen: root.Window.window !== null
                                     && root.Window.visibility !== Window.Hidden

    implicitWidth: 1200
    implicitHeight: 800

    onOnScreenChanged: root.onScreen ? root.dashboard.appear() : root.dashboard.disappear()
    Component.onCompleted: {
        if (root.onScreen)
            root.dashboard.appear();
    }
    Component.onDestruction: root.dashboard.disappear()

    // Reduced transparency always: no desktop blurs what is behind a window for us, so the
    // backdrop is the chrome's solid grey.
    Rectangle {
        anchors.fill: parent
        color: Theme.windowGrey
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (root.dashboard.dropProfiles(drop.urls))
                drop.acceptProposedAction();
            else
                drop.accepted = false;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DashboardHeader {
            Layout.fillWidth: true
        }

        ViewSlot {
            name: "KillSwitchBar"
            visible: root.dashboard.killSwitchEngaged
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: root.dashboard.killSwitchBarWidth === 0
            Layout.maximumWidth: root.dashboard.killSwitchBarWidth > 0
                                 ? root.dashboard.killSwitchBarWidth : root.width
            Layout.leftMargin: root.dashboard.killSwitchBarPadding
            Layout.rightMargin: root.dashboard.killSwitchBarPadding
            Layout.bottomMargin: 12
        }

        AnalyticsInvitation {
            visible: root.dashboard.showsInvitation
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
        }

        RowLayout {
            visible: root.dashboard.toolsStripShown
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 16

            ZoradurSegmented {
                selection: root.navigation.selection
                options: [
                    SegmentOption {
                        value: "Devices"
                        title: qsTr("Devices")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: "Tools"
                        title: qsTr("Diagnostics")
                        tint: Theme.accent
                    }
                ]
                onActivated: value => root.dashboard.select(value)
            }

            Item {
                Layout.fillWidth: true
            }
        }

        DashboardPageSlot {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        DashboardFooter {
            Layout.fillWidth: true
        }
    }

    DashboardSheets {
        anchors.fill: parent
    }
}
