pragma ComponentBehavior: Bound
import QtQuick
import Zoradur
import Zoradur.Kit

// A small overlapping row of agent icons, the first on top, with "+N" for runs left out. The
// line that holds it describes it to screen readers.
Row {
    id: root

    required property AgentIconList icons
    property real size: 16

    spacing: -0.42 * root.size
    Accessible.ignored: true

    component Shadowed: Item {
        id: shadowed

        required property int position
        default property alias content: holder.data

        width: root.size
        height: root.size
        z: root.icons.extra > 0 ? 3 - shadowed.position : root.icons.count - shadowed.position

        // The icons after the first cast a faint shadow to their left onto the one before.
        Rectangle {
            x: shadowed.position > 0 ? -0.8 : 0
            width: root.size
            height: root.size
            radius: root.size / 2
            color: Theme.alpha(Theme.black, 0.45)
            visible: shadowed.position > 0
        }

        Item {
            id: holder
            anchors.fill: parent
        }
    }

    Repeater {
        model: root.icons

        Shadowed {
            id: slot

            required property string path
            required property string letter
            required property int index

            position: slot.index

            AgentIcon {
                path: slot.path
                letter: slot.letter
                size: root.size
            }
        }
    }

    Shadowed {
        visible: root.icons.extra > 0
        position: root.icons.count

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.alpha(Theme.accent, 0.35)

            Text {
                anchors.centerIn: parent
                text: "+" + root.icons.extra
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.monospacedFont(8.5, Font.Bold)
            }
        }
    }
}
