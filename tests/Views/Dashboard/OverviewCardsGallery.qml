import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Overview's eight cards in the grid the page lays them out in, over the services' stores.
Rectangle {
    color: Theme.ink
    implicitWidth: 1040
    implicitHeight: grid.implicitHeight + 28

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.margins: 14
        columns: 4
        columnSpacing: 12
        rowSpacing: 12

        OverviewMetricCard {
            title: qsTr("Connection")
            icon: "wifi"
            value: Services.overview.connectionValue
            detail: Services.overview.connectionDetail
            visual: HealthStrip {
                samples: Services.overview.checks
                now: Services.overview.now
            }
        }

        OverviewRateCard {
            store: Services.trafficStore
            download: true
            title: qsTr("Download")
            icon: "arrow.down"
            color: Theme.blue
        }

        OverviewRateCard {
            store: Services.trafficStore
            download: false
            title: qsTr("Upload")
            icon: "arrow.up"
            color: Theme.accent
        }

        OverviewMetricCard {
            title: qsTr("Latency")
            icon: "waveform.path"
            value: Services.overview.latencyValue
            detail: Services.overview.latencyDetail
            visual: RangeLine {
                values: Services.overview.latencies
                color: Theme.blue
                slices: 18
            }
        }

        OverviewUsageCard {
            store: Services.trafficStore
        }

        OverviewMetricCard {
            title: qsTr("Wi-Fi signal")
            icon: "wifi"
            value: Services.overview.signalValue
            detail: Services.overview.signalDetail
            visual: RangeLine {
                values: Services.overview.signalLevels
                color: Theme.blue
                ceiling: 70
                slices: 18
            }
        }

        OverviewMetricCard {
            title: qsTr("Last speed test")
            icon: "speedometer"
            value: Services.overview.speedValue
            detail: Services.overview.speedDetail
            visual: SpeedBars {
                values: Services.overview.speeds
                color: Theme.accent
            }
        }

        OverviewMetricCard {
            title: qsTr("Connection history")
            icon: "clock"
            value: Services.overview.historyValue
            detail: qsTr("Events in 24 hours · View history →")
            visual: EventTimeline {
                recent: Services.overview.recent
                start: Services.overview.since
            }
        }
    }
}
