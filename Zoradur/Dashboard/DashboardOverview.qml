pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Overview page: running sessions, last week's share invitation, the watched services,
// eight cards that sum up the connection now, and the live per-app list.
ColumnLayout {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard
    readonly property DashboardOverviewModel overview: root.dashboard.overview

    spacing: 14

    ViewSlot {
        name: "SessionStrip"
    }

    ViewSlot {
        name: "WeekShareBanner"
    }

    ViewSlot {
        name: "ServicesPanel"
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 12
        rowSpacing: 12

        OverviewMetricCard {
            title: qsTr("Connection")
            icon: "wifi"
            value: root.overview.connectionValue
            detail: root.overview.connectionDetail
            HoverTip.text: qsTr("Health from the latest check. The strip shows recent checks: low and blue is healthy, taller and violet unstable, full height and rose poor.")

            HealthStrip {}
        }

        OverviewRateCard {
            download: true
            title: qsTr("Download")
            icon: "arrow.down"
            color: Theme.blue
            HoverTip.text: qsTr("Everything this computer is downloading right now; the line shows the last minute")
        }

        OverviewRateCard {
            download: false
            title: qsTr("Upload")
            icon: "arrow.up"
            color: Theme.accent
            HoverTip.text: qsTr("Everything this computer is uploading right now; the line shows the last minute")
        }

        OverviewMetricCard {
            title: qsTr("Latency")
            icon: "waveform.path"
            value: root.overview.latencyValue
            detail: root.overview.latencyDetail
            HoverTip.text: qsTr("Round-trip time to the internet, lower is better. Jitter is how much it varies. The band shows the range across recent checks.")

            RangeLine {
                color: Theme.blue
                slices: 18
            }
        }

        OverviewUsageCard {}

        OverviewMetricCard {
            title: qsTr("Wi-Fi signal")
            icon: "antenna.radiowaves.left.and.right"
            value: root.overview.signalValue
            detail: root.overview.signalDetail
            HoverTip.text: qsTr("Signal strength in dBm: closer to zero is stronger. Around −50 is excellent, below −75 is weak.")

            RangeLine {
                color: Theme.blue
                ceiling: 70
                slices: 18
            }
        }

        OverviewMetricCard {
            title: qsTr("Last speed test")
            icon: "speedometer"
            value: root.overview.speedValue
            detail: root.overview.speedDetail
            HoverTip.text: qsTr("Download speed of your latest test; the bars are the last tests, newest on the right")

            SpeedBars {
                color: Theme.accent
            }
        }

        // The history card is a button around its card.
        ZoradurActionButton {
            objectName: "history-card"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            Layout.minimumWidth: 10
            horizontalPadding: 0
            verticalPadding: 0
            tint: Theme.primaryText
            cornerRadius: 6
            Accessible.name: qsTr("Connection history")
            HoverTip.text: qsTr("Review recorded outages and network changes")
            onClicked: root.dashboard.select("History")

            contentItem: OverviewMetricCard {
                title: qsTr("Connection history")
                icon: "clock"
                value: root.overview.recentEvents.toString()
                detail: qsTr("Events in 24 hours · View history →")

                EventTimeline {
                    start: root.overview.since
                }
            }
        }
    }

    ViewSlot {
        name: "AppListView"
    }

    // Stand-ins for the cards and their charts, named after the views that replace them and
    // given what the page hands those views. They keep a card's place in the grid and draw
    // only its frame.
    component CardFrame: Item {
        default property alias visual: visualSlot.data

        Layout.fillWidth: true
        Layout.preferredWidth: 10
        Layout.minimumWidth: 10
        implicitHeight: 104 + 2 * 14

        Rectangle {
            anchors.fill: parent
            radius: 9
            color: Theme.alpha(Theme.white, 0.035)
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.055)
        }

        Item {
            id: visualSlot
            x: 14
            y: parent.height - 14 - 20
            width: parent.width - 28
            height: 20
        }
    }

    component OverviewMetricCard: CardFrame {
        property string title
        property string icon
        property string value
        property string detail

        objectName: "OverviewMetricCard"
    }

    component OverviewRateCard: CardFrame {
        property bool download
        property string title
        property string icon
        property color color

        objectName: "OverviewRateCard"
    }

    component OverviewUsageCard: CardFrame {
        objectName: "OverviewUsageCard"
    }

    component HealthStrip: Item {
        objectName: "HealthStrip"
    }

    component RangeLine: Item {
        property list<real> values
        property color color
        property real ceiling
        property int slices

        objectName: "RangeLine"
    }

    component SpeedBars: Item {
        property list<real> values
        property color color

        objectName: "SpeedBars"
    }

    component EventTimeline: Item {
        property date start

        objectName: "EventTimeline"
    }
}
