import QtQuick
import Zoradur
import Zoradur.Kit

// The footer's one button about the network filter and Protection: it opens the filter's
// setup, or, while Protection runs, its recent activity.
FooterButton {
    id: root

    // Draws the "Protected" state whatever the filter does (previews).
    property bool sample: false
    property bool activityOpen: false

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
            Services.navigation.filterSetup = true;
    }
}
