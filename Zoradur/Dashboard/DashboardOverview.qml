import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Overview page: running sessions, last week's share invitation, the watched services,
// eight cards that sum up the connection now, and the live per-app list. Resting on a card
// tells what it shows.
ColumnLayout {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard
    readonly property OverviewReadings readings: Services.overview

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

    // Four equal columns, two rows.
    GridLayout {
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 12
        rowSpacing: 12

        OverviewMetricCard {
            title: qsTr("Connection")
            icon: "wifi"
            value: root.readings.connectionValue
            detail: root.readings.connectionDetail
            HoverTip.text: qsTr("Health from the latest check. The strip shows recent checks: low and blue is healthy, taller and violet unstable, full height and rose poor.")
            visual: HealthStrip {
                samples: root.readings.checks
                now: root.readings.now
            }
        }

        OverviewRateCard {
            store: Services.trafficStore
            download: true
            title: qsTr("Download")
            icon: "arrow.down"
            color: Theme.blue
            HoverTip.text: qsTr("Everything this computer is downloading right now; the line shows the last minute")
        }

        OverviewRateCard {
            store: Services.trafficStore
            download: false
            title: qsTr("Upload")
            icon: "arrow.up"
            color: Theme.accent
            HoverTip.text: qsTr("Everything this computer is uploading right now; the line shows the last minute")
        }

        OverviewMetricCard {
            title: qsTr("Latency")
            icon: "waveform.path"
            value: root.readings.latencyValue
            detail: root.readings.latencyDetail
            HoverTip.text: qsTr("Round-trip time to the internet, lower is better. Jitter is how much it varies. The band shows the range across recent checks.")
            visual: RangeLine {
                values: root.readings.latencies
                color: Theme.blue
                slices: 18
            }
        }

        OverviewUsageCard {
            store: Services.trafficStore
        }

        OverviewMetricCard {
            title: qsTr("Wi-Fi signal")
            icon: "antenna.radiowaves.left.and.right"
            value: root.readings.signalValue
            detail: root.readings.signalDetail
            HoverTip.text: qsTr("Signal strength in dBm: closer to zero is stronger. Around −50 is excellent, below −75 is weak.")
            visual: RangeLine {
                values: root.readings.signalLevels
                color: Theme.blue
                ceiling: 70
                slices: 18
            }
        }

        OverviewMetricCard {
            title: qsTr("Last speed test")
            icon: "speedometer"
            value: root.readings.speedValue
            detail: root.readings.speedDetail
            HoverTip.text: qsTr("Download speed of your latest test; the bars are the last tests, newest on the right")
            visual: SpeedBars {
                values: root.readings.speeds
                color: Theme.accent
            }
        }

        // The history card is a plain button around its card.
        ZoradurActionButton {
            objectName: "history-card"
            Layout.fillWidth: true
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
                value: root.readings.historyValue
                detail: qsTr("Events in 24 hours · View history →")
                visual: EventTimeline {
                    recent: root.readings.recent
                    start: root.readings.since
                }
            }
        }
    }

    AppListView {
        objectName: "AppListView"
        Layout.fillWidth: true
        context: Services.appList
        compact: false
        onShowDestinations: app => root.dashboard.showDestinations(app)
    }
}
