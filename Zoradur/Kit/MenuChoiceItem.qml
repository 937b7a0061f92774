import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// One row of a menu filled from MenuChoices: a plain item, or a divider line that cannot be
// chosen. Chosen, it reports its action id.
MenuItem {
    id: root

    required property string title
    required property bool divider
    required property bool isEnabled
    required property string actionId

    signal chosen(string actionId)

    text: root.divider ? "" : root.title
    enabled: root.isEnabled && !root.divider
    height: root.divider ? 9 : implicitHeight
    Accessible.ignored: root.divider
    onTriggered: root.chosen(root.actionId)

    Rectangle {
        visible: root.divider
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        width: parent.width - 16
        height: 1
        color: Theme.alpha(Theme.white, 0.1)
    }
}
