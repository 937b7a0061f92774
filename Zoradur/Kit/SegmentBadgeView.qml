import QtQuick
import Zoradur.Kit

// A segment's badge: a small glowing dot (paler without glow when quiet) or a small spinner.
Item {
    id: root

    required property SegmentOption option
    readonly property int kind: root.option.badge

    visible: root.kind !== SegmentOption.None
    implicitWidth: root.kind === SegmentOption.Spinner ? 10 : 6
    implicitHeight: implicitWidth

    SeverityDot {
        visible: root.kind === SegmentOption.Dot
        anchors.centerIn: parent
        implicitWidth: 6
        diameter: 6
        glowRadius: 2.5
        glowOpacity: root.option.badgeGlowOpacity
        color: Theme.alpha(root.option.badgeColor, root.option.badgeDotOpacity)
    }

    Spinner {
        visible: root.kind === SegmentOption.Spinner
        anchors.centerIn: parent
        width: 10
        height: 10
        scale: 0.7
        color: Theme.secondaryText
    }
}
