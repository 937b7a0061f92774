import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The footer strip of the menu-bar popover and utility surfaces: a hairline over a row of
// quiet footer buttons (FooterButton) and status texts (in `textFont` and `textColor`).
Item {
    id: root

    required property real horizontalPadding
    default property alias content: row.data
    readonly property font textFont: Theme.font(11)
    readonly property color textColor: Theme.secondaryText

    implicitWidth: row.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: 0.5 + row.implicitHeight + 12

    Rectangle {
        id: divider
        x: root.horizontalPadding
        width: root.width - 2 * root.horizontalPadding
        height: 0.5
        color: Theme.alpha(Theme.white, 0.14)
    }

    RowLayout {
        id: row
        x: root.horizontalPadding
        y: divider.height + 6
        width: root.width - 2 * root.horizontalPadding
    }
}
