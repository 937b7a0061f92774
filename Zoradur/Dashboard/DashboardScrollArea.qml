import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The scrolling page area of the Overview, Health, Radar, Speed and History pages: one scroll
// view that they share, whose content is capped at 850 wide except on the wide pages. It
// carries out the navigation's scroll requests while it is on screen.
AnchorScrollView {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    Component.onCompleted: root.dashboard.pageAreaAppeared()
    Component.onDestruction: root.dashboard.pageAreaDisappeared()

    Connections {
        target: root.dashboard

        function onScrollRequested(anchor: string, animated: bool) {
            root.scrollTo(anchor, 0, animated ? 300 : 0);
        }
    }

    Item {
        objectName: "dashboard-top"
        Layout.fillWidth: true
        implicitHeight: 0
    }

    Loader {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: !root.dashboard.contentCapped
        Layout.preferredWidth: root.dashboard.contentCapped
                               ? Math.min(850, root.width - 40) : root.width - 40
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 18
        sourceComponent: {
            switch (root.dashboard.content) {
            case DashboardPages.Health:
                return health;
            case DashboardPages.Radar:
                return radar;
            case DashboardPages.Speed:
                return speed;
            case DashboardPages.History:
                return history;
            default:
                return overview;
            }
        }
    }

    Component {
        id: overview
        DashboardOverview {}
    }

    Component {
        id: health
        ColumnLayout {
            spacing: 14

            ViewSlot {
                name: "DiagnosticsView"
            }

            // The network's data cost and the updater holds.
            ViewSlot {
                name: "NetworkCostControl"
            }

            ViewSlot {
                name: "UpdaterPauseControl"
            }

            ConnectionDoctorPanel {
                objectName: "health.doctor"
                navigation: Services.navigation
                appList: Services.appList
            }
        }
    }

    Component {
        id: radar
        ViewSlot {
            name: "RadarView"
        }
    }

    Component {
        id: speed
        ViewSlot {
            name: "SpeedTestView"
        }
    }

    // History and Activity: the History workspace, with its speed-test comparison and the
    // agent network log to scroll to. Until the workspace brings its periods, the log lists
    // every run; the settings rows that forget sites live in Settings, where they belong.
    Component {
        id: history
        ColumnLayout {
            spacing: 14

            ViewSlot {
                name: "HistoryWorkspace"
            }

            AgentNetworkLogPanel {
                objectName: "agent-network-log"
                Layout.fillWidth: true
                log: Services.agentLog
            }
        }
    }
}
