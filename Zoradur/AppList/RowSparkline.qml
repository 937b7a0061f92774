import QtQuick
import Zoradur
import Zoradur.Kit

// Stands in for the row sparkline of the bandwidth views until they arrive: the last minute
// as two small lines (upload above, download below) that open the row's bandwidth panel.
Item {
    id: root

    required property list<real> down
    required property list<real> up
    required property bool hasSeries

    signal activated

    implicitWidth: 54
    implicitHeight: 20
    HoverTip.text: qsTr("The last minute: upload above the line, download below. Click for this app’s bandwidth and destinations.")
    Accessible.ignored: true

    Sparkline {
        visible: root.up.length > 0
        width: root.width
        height: root.height / 2
        values: root.up
        color: Theme.accent
    }

    Rectangle {
        y: root.height / 2
        width: root.width
        height: 1
        color: Theme.alpha(Theme.white, root.hasSeries ? 0.08 : 0.04)
    }

    Sparkline {
        visible: root.down.length > 0
        y: root.height / 2 + 1
        width: root.width
        height: root.height / 2 - 1
        values: root.down
        color: Theme.blue
        transform: Scale {
            origin.y: (root.height / 2 - 1) / 2
            yScale: -1
        }
    }

    TapHandler {
        onTapped: root.activated()
    }
}
