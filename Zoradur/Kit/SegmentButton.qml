import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// One segment of a ZoradurSegmented: its title and badge on the action style's capsule hover.
AbstractButton {
    id: control

    required property SegmentOption option
    required property bool chosen
    required property bool fill
    required property bool compact
    readonly property real badgeWidth: control.option.badge === SegmentOption.Spinner
                                       ? 10 : (control.option.badge === SegmentOption.Dot ? 6 : 0)

    hoverEnabled: true
    horizontalPadding: Looks.segmentHorizontalPadding(control.fill, control.compact)
    verticalPadding: Looks.segmentVerticalPadding(control.compact)
    font: Theme.font(Looks.segmentFontSize(control.compact), Font.DemiBold)
    Accessible.role: Accessible.PageTab
    Accessible.name: control.option.accessibleLabel()
    Accessible.selected: control.chosen

    contentItem: Row {
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: control.fill
                   ? Math.min(implicitWidth, control.availableWidth
                              - (control.badgeWidth > 0 ? control.badgeWidth + 4 : 0))
                   : implicitWidth
            text: control.option.title
            textFormat: Text.PlainText
            font: control.font
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: control.fill ? Text.HorizontalFit : Text.FixedSize
            minimumPointSize: control.font.pointSize * 0.8
            color: control.chosen
                   ? Theme.brightened(Theme.primaryText, control.hovered ? 0.12 : 0)
                   : (control.hovered ? Theme.primaryText : Theme.secondaryText)
            Accessible.ignored: true
        }

        SegmentBadgeView {
            anchors.verticalCenter: parent.verticalCenter
            option: control.option
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Theme.alpha(Theme.white, Looks.actionFillOpacity(false, control.enabled,
                                                                control.pressed,
                                                                control.hovered))
    }
}
