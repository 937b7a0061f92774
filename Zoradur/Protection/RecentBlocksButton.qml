import QtQuick
import Zoradur
import Zoradur.Kit

// The popover footer's count of today's blocks, shown while the filter is on (or with a fixed
// sample count); it opens the list of what was blocked in the last half hour.
ZoradurActionButton {
    id: root

    required property TrafficStore store
    required property FilterController filtering
    required property ProtectionViewServices services
    // A fixed count to show instead of the journal's; -1 for none.
    property int sampleCount: -1
    readonly property bool open: popover.visible

    function toggle() {
        if (popover.visible) {
            popover.close();
        } else {
            // Made afresh at each opening: what was allowed offers its hour again next time.
            content.setSource(Qt.resolvedUrl("RecentBlocksPopover.qml"), {
                "store": root.store,
                "filtering": root.filtering,
                "services": root.services
            });
            popover.openAtAnchor();
        }
    }

    visible: count.shown
    text: count.label
    font: Theme.font(11)
    verticalPadding: 3
    horizontalPadding: 4
    cornerRadius: 6
    iconBox: 24
    HoverTip.text: qsTr("What Zoradur blocked recently, and a way to let each through")
    Accessible.name: qsTr("Blocked attempts")
    Accessible.description: count.label
    onClicked: root.toggle()

    RecentBlocksButtonModel {
        id: count
        services: root.services
        filtering: root.filtering
        sampleCount: root.sampleCount
    }

    PopoverWindow {
        id: popover
        anchor: root
        edge: Qt.TopEdge
        onVisibleChanged: {
            if (!popover.visible)
                content.source = "";
        }

        Loader {
            id: content
        }
    }

    Connections {
        target: content.item as RecentBlocksPopover

        function onClose() {
            popover.close();
        }
    }
}
