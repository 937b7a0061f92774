pragma ComponentBehavior: Bound
import QtQuick
import Zoradur
import Zoradur.Kit

// Where the current item stands among all the window has shown: a dot per item (the current
// one long, those before it dimmed), or above 15 items a bar filled up to the current one.
Item {
    id: root

    required property ApprovalsViewModel approvals
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    implicitHeight: root.approvals.dotsAsBar ? 4 : 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.approvals.positionText

    Item {
        visible: root.approvals.dotsAsBar
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.alpha(Theme.white, 0.12)
        }

        Rectangle {
            width: parent.width * root.approvals.barFraction
            height: parent.height
            radius: height / 2
            color: Theme.accent

            Behavior on width {
                enabled: !root.reduceMotion
                NumberAnimation {
                    duration: 250
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    Row {
        visible: !root.approvals.dotsAsBar
        anchors.centerIn: parent
        spacing: 5

        Repeater {
            model: root.approvals.dots

            Rectangle {
                required property int modelData
                // 0: before the current item, 1: the current one, 2: after it.
                width: modelData === 1 ? 16 : 6
                height: 6
                radius: 3
                color: modelData === 2 ? Theme.alpha(Theme.white, 0.14)
                                       : Theme.alpha(Theme.accent, modelData === 0 ? 0.45 : 1)

                Behavior on width {
                    enabled: !root.reduceMotion
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
    }
}
