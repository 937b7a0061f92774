import QtQuick
import QtQuick.Layouts
import Zoradur

// The popover's scrolling middle: the selected tab's page, which every change of tab opens
// at its top. No scroll indicators.
Flickable {
    id: root

    required property ContentViewModel content
    readonly property int page: root.content.content

    clip: true
    contentWidth: width
    contentHeight: pages.implicitHeight + 10
    boundsBehavior: Flickable.StopAtBounds

    Connections {
        target: root.content

        function onTabChanged() {
            root.contentY = 0;
        }
    }

    // Only the selected page is shown; the others take no room.
    ColumnLayout {
        id: pages

        x: 10
        width: root.width - 20
        spacing: 0

        DiagnosticsView {
            visible: root.page === ContentViewModel.Health
            Layout.fillWidth: true
            onNavigate: tab => root.content.tab = tab
        }

        RadarView {
            visible: root.page === ContentViewModel.Radar
            Layout.fillWidth: true
            showsSavedScans: false
        }

        SpeedTestView {
            visible: root.page === ContentViewModel.Speed
            Layout.fillWidth: true
            metered: root.content.metered
        }

        HistoryWorkspace {
            visible: root.page === ContentViewModel.History
            Layout.fillWidth: true
            store: Services.trafficStore
            filtering: Services.filter
            compact: true
        }

        PopoverOverview {
            visible: root.page === ContentViewModel.Overview
            Layout.fillWidth: true
            content: root.content
        }
    }
}
