import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The standard quiet button: the label on a translucent white fill that brightens on hover and
// press. `iconOnly` makes it a square icon button, `busy` swaps the label for a spinner (the
// button keeps its size), `filled` gives it a resting fill and `tint` colours the label.
// The label is `symbol` and `text`, or any items placed inside the button.
Button {
    id: control

    property bool iconOnly: false
    property bool busy: false
    property bool filled: false
    property color tint: Theme.noColor
    property real cornerRadius: 6
    property real iconBox: 24
    property string symbol: ""
    property real symbolSize: 12
    default property alias label: custom.data
    readonly property bool active: control.hovered || control.pressed
    readonly property color labelColor: Looks.actionLabelColor(control.tint, control.enabled,
                                                               control.active)
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    hoverEnabled: true
    horizontalPadding: 6
    verticalPadding: 5
    leftPadding: control.iconOnly ? 0 : control.horizontalPadding
    rightPadding: control.iconOnly ? 0 : control.horizontalPadding
    topPadding: control.iconOnly ? 0 : control.verticalPadding
    bottomPadding: control.iconOnly ? 0 : control.verticalPadding
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Theme.font(12)
    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding,
                            control.iconOnly ? control.iconBox : 0)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                             control.iconOnly ? control.iconBox : 0)
    Accessible.name: control.text

    contentItem: ActionButtonLabel {
        text: control.text
        symbol: control.symbol
        symbolSize: control.symbolSize
        font: control.font
        labelColor: control.labelColor
        labelOpacity: Looks.actionLabelOpacity(control.enabled, control.busy)
        busy: control.busy
        spinnerTint: Theme.hasColor(control.tint) ? control.tint : Theme.accent
        customWidth: custom.children.length > 0 ? custom.implicitWidth : -1
        customHeight: custom.implicitHeight
    }

    // The caller's own label items sit where the label goes, faded like it.
    Item {
        id: custom
        x: control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
        opacity: control.busy ? 0 : Looks.actionLabelOpacity(control.enabled, control.busy)
    }

    background: Rectangle {
        radius: control.cornerRadius
        color: Theme.alpha(Theme.white, Looks.actionFillOpacity(control.filled, control.enabled,
                                                                 control.pressed,
                                                                 control.hovered))

        // Hover eases in and out; a press shows at once.
        Behavior on color {
            enabled: !control.reduceMotion && !control.pressed
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }

        FocusRing {
            control: control
            cornerRadius: control.cornerRadius
        }
    }
}
