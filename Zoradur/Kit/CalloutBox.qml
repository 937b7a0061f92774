import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The one style for short inline notes, hints and invitations: the content, padded 11 on the
// sides and 7 above and below, in a box as wide as its container with a faint rounded fill and
// an outline drawn inside it, both in the tint when one is given. The whole box, padding
// included, answers the pointer (`hovered`, `clicked`), not just its content.
Item {
    id: root

    property color tint: Theme.noColor
    default property alias content: holder.data
    readonly property bool tinted: Theme.hasColor(root.tint)
    readonly property bool hovered: hover.hovered

    signal clicked

    Layout.fillWidth: true
    implicitWidth: holder.implicitWidth + 22
    implicitHeight: holder.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: root.tinted ? Theme.alpha(root.tint, 0.08) : Theme.alpha(Theme.white, 0.035)
        border.width: 1
        border.color: root.tinted ? Theme.alpha(root.tint, 0.2) : Theme.alpha(Theme.white, 0.055)
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: root.clicked()
    }

    // The content's items are laid out in a column across the box, so a row inside can spread
    // to the full width while a single word stays at the leading edge.
    ColumnLayout {
        id: holder
        x: 11
        y: 7
        width: root.width - 22
        spacing: 0
    }
}
