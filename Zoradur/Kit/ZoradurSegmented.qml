pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// A row of pill-shaped options in a faint capsule track; the chosen one carries a tinted
// capsule that slides from segment to segment. A choice is reported through `activated`
// (also when the option is already chosen); the caller keeps it in `selection`. With `fill`
// the segments share the width equally; `compact` is smaller.
Item {
    id: root

    required property var selection
    required property list<SegmentOption> options
    property bool fill: false
    property bool compact: false
    readonly property int chosenIndex: Looks.segmentIndex(root.options, root.selection)
    readonly property real trackPadding: Looks.segmentTrackPadding(root.compact)
    readonly property bool reduceMotion: KitEnvironment.reduceMotion
    // Only a change of choice slides the capsule: the first layout and resizes place it at
    // once, or every newly shown control would grow its capsule in from the left edge.
    property bool completed: false
    property bool sliding: false

    onChosenIndexChanged: {
        if (!root.completed)
            return;
        root.sliding = true;
        slideEnd.restart();
    }
    Component.onCompleted: root.completed = true

    signal activated(var value)

    implicitWidth: segments.implicitWidth + 2 * root.trackPadding
    implicitHeight: segments.implicitHeight + 2 * root.trackPadding
    Layout.fillWidth: root.fill
    Layout.maximumHeight: implicitHeight
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(Theme.white, 0.05)
    }

    Rectangle {
        id: capsule
        readonly property Item target: root.chosenIndex >= 0
                                       ? repeater.itemAt(root.chosenIndex) : null
        visible: capsule.target !== null
        x: capsule.target ? segments.x + capsule.target.x : 0
        y: segments.y
        width: capsule.target ? capsule.target.width : 0
        height: segments.height
        radius: height / 2
        color: root.chosenIndex >= 0
               ? Theme.alpha(root.options[root.chosenIndex].tint, 0.34) : Theme.clear

        // A short, nearly critically damped slide (a spring of 0.2 s that barely overshoots).
        Behavior on x {
            enabled: root.sliding && !root.reduceMotion
            NumberAnimation {
                duration: 250
                easing.type: Easing.OutCubic
            }
        }
        Behavior on width {
            enabled: root.sliding && !root.reduceMotion
            NumberAnimation {
                duration: 250
                easing.type: Easing.OutCubic
            }
        }
    }

    Timer {
        id: slideEnd
        interval: 300
        onTriggered: root.sliding = false
    }

    RowLayout {
        id: segments
        x: root.trackPadding
        y: root.trackPadding
        width: root.fill ? root.width - 2 * root.trackPadding : implicitWidth
        spacing: 2

        Repeater {
            id: repeater
            model: root.options

            SegmentButton {
                required property SegmentOption modelData
                required property int index
                option: modelData
                chosen: index === root.chosenIndex
                fill: root.fill
                compact: root.compact
                Layout.fillWidth: root.fill
                Layout.preferredWidth: root.fill ? 1 : implicitWidth
                onClicked: root.activated(modelData.value)
            }
        }
    }
}
