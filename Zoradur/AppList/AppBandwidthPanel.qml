import QtQuick
import Zoradur
import Zoradur.Kit

// The bandwidth panel of one row, in a popover of its own beside the row's sparkline; closing
// it clears the list's open panel.
PopoverWindow {
    id: root

    required property AppListViewModel list

    edge: Qt.BottomEdge
    Component.onCompleted: root.openAtAnchor()
    onVisibleChanged: {
        if (!root.visible)
            root.list.closeBandwidth();
    }

    AppBandwidthView {
        width: root.list.compact ? 360 : 440
        context: root.list.context
        name: root.list.bandwidthName
        ids: root.list.bandwidthIds
        bundlePath: root.list.bandwidthPath
        networkKeys: root.list.bandwidthNetworkKeys
    }
}
