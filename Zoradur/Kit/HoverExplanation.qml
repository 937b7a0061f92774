import QtQuick
import Zoradur.Kit

// A longer explanation for the item it is placed in: it opens in a dark popover below the
// item after the pointer has rested on it for 0.25 s, or at once on a click (a second click
// closes it); leaving the item closes it. The text is also the item's accessible description.
Item {
    id: root

    required property string text

    anchors.fill: parent

    HoverExplanationState {
        id: state
    }

    Binding {
        target: root.parent
        property: "Accessible.description"
        value: root.text
        when: root.parent !== null
    }

    HoverHandler {
        onHoveredChanged: state.hoverChanged(hovered)
    }

    TapHandler {
        onTapped: state.tapped()
    }

    Timer {
        interval: state.delay
        running: state.pending
        onTriggered: state.delayElapsed(state.token)
    }

    MenuPopover {
        visible: state.showing
        onClosed: state.showing = false

        Text {
            width: 260
            padding: 12
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.font(11)
            color: Theme.primaryText
        }
    }
}
