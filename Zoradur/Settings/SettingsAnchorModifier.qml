import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Gives a row, a group or any block the anchor under which navigation finds it (the settings
// page scrolls to the item named after it) and the ring that lights it up while the
// navigation model highlights that anchor: inside a card just within the row, elsewhere
// standing 7 beyond the block. It lights up in a quarter of a second and fades in 0.6.
Item {
    id: root

    required property string anchor
    default property alias content: holder.data
    readonly property bool inCard: KitEnvironment.settingsInCard
    readonly property bool highlighted: root.anchor.length > 0
                                        && Services.navigation.settingsHighlightAnchor === root.anchor

    objectName: root.anchor
    // Takes no room while what it holds shows nothing.
    visible: holder.implicitHeight > 0
    Layout.fillWidth: true
    implicitWidth: holder.implicitWidth
    implicitHeight: holder.implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.margins: root.inCard ? 1 : -7
        radius: root.inCard ? 11 : 14
        color: Theme.alpha(Theme.accent, 0.06)
        border.width: 1.5
        border.color: Theme.alpha(Theme.accent, 0.55)
        opacity: root.highlighted ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: root.highlighted ? 250 : 600
                easing.type: root.highlighted ? Easing.OutQuad : Easing.InOutQuad
            }
        }
    }

    ColumnLayout {
        id: holder
        width: root.width
        spacing: 0
    }
}
