import QtQuick
import Zoradur
import Zoradur.Kit

// The footer's one button about the network filter and Protection: it opens the filter's
// setup, or, while Protection runs, its recent activity.
FooterButton {
    id: root

    // Draws the "Protected" state whatever the filter does (previews).
    property bool sample: false
    // Whether the filter's setup is open. A window that opens it from elsewhere too keeps the
    // flag itself and binds it here both ways.
    property bool opensSetup: false
    readonly property bool setupOpen: root.opensSetup
    property bool activityOpen: false

    function openSetup() {
        root.opensSetup = true;
    }

    // The activity's actions: a day's blocked connections (every day for an invalid date), and
    // the filter's setup, opened once the activity has had a moment to close.
    function showBlocked(day: date) {
        root.activityOpen = false;
        Services.navigation.openBlockedDay(day);
    }

    function startSetup() {
        root.activityOpen = false;
        setupDelay.restart();
    }

    // The activity is made afresh at each opening, so its week is counted against today.
    onActivityOpenChanged: {
        if (root.activityOpen) {
            activityContent.active = true;
            activity.openAtAnchor();
        } else {
            activity.close();
        }
    }

    PopoverWindow {
        id: activity
        anchor: root
        edge: Qt.TopEdge
        onVisibleChanged: {
            if (!activity.visible) {
                root.activityOpen = false;
                activityContent.active = false;
            }
        }

        Loader {
            id: activityContent
            active: false

            sourceComponent: ProtectionActivityPopover {
                services: Services.protection
                filtering: Services.filter
                status: Services.protectionStatus
                healthy: Services.protectionHealthy
                managesFilter: true
            }
        }
    }

    Connections {
        target: activityContent.item as ProtectionActivityPopover

        function onShowBlocked(day: date) {
            root.showBlocked(day);
        }

        function onManageFilter() {
            root.startSetup();
        }
    }

    Timer {
        id: setupDelay
        interval: 250
        onTriggered: root.openSetup()
    }

    FooterStatusModel {
        id: status
        sample: root.sample
        filterActive: Services.filterActive
        protectionOn: Services.protectionOn
        statusLine: Services.protectionStatus
        protectionHealthy: Services.protectionHealthy
        rulesNeedFilter: Services.rulesNeedFilter
    }

    text: status.label
    symbol: status.symbol
    symbolSize: status.symbolSize > 0 ? status.symbolSize : 12
    tint: status.tint
    iconBox: 24
    cornerRadius: 6
    HoverTip.text: status.tip
    Accessible.description: status.tip

    onClicked: {
        if (status.opensActivity)
            root.activityOpen = !root.activityOpen;
        else
            root.openSetup();
    }
}
